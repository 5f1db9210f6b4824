#include <poll.h>

#include <gmock/gmock.h>

#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/support/ports.h"

namespace velafon {
namespace {

using Server = test::ScriptedLDAPServer;
using testing::ElementsAre;

/// Answers a request with the success of its kind. An unbind has no answer.
void Confirm(Server& server, std::string_view operation, uint32_t id) {
  if (operation == "unbindRequest") {
    return;
  }
  if (operation == "searchRequest") {
    server.Send(Server::Result(id, "searchResDone"));
  } else if (operation.ends_with("Request")) {
    operation.remove_suffix(std::string_view("Request").size());
    server.Send(Server::Result(id, std::string(operation) + "Response"));
  }
}

struct UnrulyServerTest : testing::Test, test::DirectoryServices {
  /// Lists the people of a server that answers the bind until `operation`, and then `misbehaves`.
  std::vector<std::string> ListWith(std::string_view operation,
                                    const std::function<void(Server&, uint32_t)>& misbehave) {
    const size_t descriptors = test::CountOpenDescriptors();
    {
      Server server(driver, 389, [&](std::string_view received, uint32_t id) {
        if (received == operation) {
          misbehave(server, id);
        } else if (received == "bindRequest") {
          server.Send(Server::Result(id, "bindResponse"));
        }
      });
      const Ref<ILSObject> object = ObjectOn(389);
      Perform(object->ListPersons());
      EXPECT_EQ(object->GetOperationCount(), 0);
      object->Close();
    }
    EXPECT_TRUE(loop.RunUntil([&] {
      return Protocol::GetLiveCount() == 0 && test::CountOpenDescriptors() == descriptors;
    }));
    return heard;
  }

  /// Lists the people of the server at port 389, which fails once the server has had its time
  /// after it was `asked`, and not before.
  void ExpectListingToFailInTime(const std::function<bool()>& asked) {
    const Ref<ILSObject> object = ObjectOn(389);
    const Ref<ILSOperation> listing = object->ListPersons();
    heard.clear();
    listing->AddListener(this);
    ASSERT_TRUE(listing->Perform());
    ASSERT_TRUE(loop.RunUntil(asked));
    loop.Settle();
    loop.Advance(kLDAPResponseTimeoutMs - 1);
    EXPECT_THAT(heard, ElementsAre());
    loop.Advance(1);
    EXPECT_TRUE(loop.RunUntil([&] { return heard.size() == 2; }));
    EXPECT_THAT(heard, ElementsAre("Failed", "Closed"));
    object->Close();
  }
};

TEST_F(UnrulyServerTest, RepliesMayBeSplitOrJoinedAnywhere) {
  const auto reply = [](uint32_t id) {
    Bytes octets = Server::Entry(id, "ann");
    AppendBytes(octets, Server::Entry(id + 7, "stranger"));
    AppendBytes(octets, Server::Entry(id, "bob"));
    AppendBytes(octets, Server::Result(id, "searchResDone"));
    return octets;
  };
  const auto expected = ElementsAre("ann", "bob", "2 in all", "Succeeded", "Closed");
  EXPECT_THAT(ListWith("searchRequest",
                       [&](Server& server, uint32_t id) {
                         server.Send(reply(id));
                         server.Drop();
                       }),
              expected);

  Bytes rest;
  std::function<void(Server&)> trickle = [&](Server& server) {
    // Each octet is read before the next is sent.
    server.Send(ByteView(rest).first(1));
    rest.erase(rest.begin());
    loop.RunOne(100);
    if (!rest.empty()) {
      loop.Post([&] { trickle(server); });
    }
  };
  EXPECT_THAT(ListWith("searchRequest",
                       [&](Server& server, uint32_t id) {
                         rest = reply(id);
                         loop.Post([&] { trickle(server); });
                       }),
              expected);
}

TEST_F(UnrulyServerTest, NonsenseOrAHangUpInAnyStateFailsTheOperationOnce) {
  const char* const replies[] = {
      "",                          // Hangs up.
      "485454502f312e3120343030",  // "HTTP/1.1 400": the start of an element that is no message.
      "3084 7fffffff",             // A huge length.
      "3080",                      // An indefinite one.
      "3003 020103",               // A message without an operation.
      "3005 020103 7e00",          // An unknown operation.
  };
  for (const char* operation : {"connect", "bindRequest", "searchRequest"}) {
    for (const std::string_view reply : replies) {
      SCOPED_TRACE(Format("%s, %s", operation, reply));
      EXPECT_THAT(ListWith(operation,
                           [&](Server& server, uint32_t /*id*/) {
                             Bytes octets = *FromHex(reply);
                             octets.resize(reply.empty() ? 0 : 100);
                             reply.empty() ? server.Drop() : server.Send(octets);
                           }),
                  ElementsAre("Failed", "Closed"));
    }
  }
}

// Silence, or answers under other message IDs, fail the operation once the server has had its time.
TEST_F(UnrulyServerTest, SilenceOrStrangeMessageIdsFailTheOperationInTime) {
  for (const char* operation : {"bindRequest", "searchRequest"}) {
    for (const bool strangeIds : {false, true}) {
      SCOPED_TRACE(Format("%s, %s", operation, strangeIds ? "strange IDs" : "silence"));
      const size_t descriptors = test::CountOpenDescriptors();
      bool asked = false;
      {
        Server server(driver, 389, [&](std::string_view received, uint32_t id) {
          const std::string response = received == "bindRequest" ? "bindResponse" : "searchResDone";
          if (received == operation) {
            asked = true;
            if (strangeIds) {
              server.Send(Server::Result(id + 1, response));
            }
          } else if (received == "bindRequest") {
            server.Send(Server::Result(id, response));
          }
        });
        ExpectListingToFailInTime([&] { return asked; });
      }
      EXPECT_TRUE(loop.RunUntil([&] {
        return Protocol::GetLiveCount() == 0 && test::CountOpenDescriptors() == descriptors;
      }));
    }
  }
}

// An answer read in the same turn as the wait's end, but after it, keeps the request waiting.
TEST_F(UnrulyServerTest, AnAnswerThatComesAsTheWaitEndsStartsItAgain) {
  uint32_t searchId = 0;
  Server server(driver, 389, [&](std::string_view operation, uint32_t id) {
    if (operation == "bindRequest") {
      server.Send(Server::Result(id, "bindResponse"));
    } else if (operation == "searchRequest") {
      searchId = id;
    }
  });
  struct Answer : TimerListener {
    void OnTimerEvent(TimerEventCode code, Timer* /*timer*/, uint32_t /*lateness*/) override {
      if (code == TIMER_EVENT_EXPIRED) {
        request->AddResponse(NewLDAPMessage(request->GetMessageID()).Take());
      }
    }
    LDAPRequest* request = nullptr;
  } answer;
  const Ref<ILSObject> object = ObjectOn(389);
  const Ref<ILSOperation> listing = object->ListPersons();
  heard.clear();
  listing->AddListener(this);
  ASSERT_TRUE(listing->Perform());
  ASSERT_TRUE(loop.RunUntil([&] { return searchId != 0; }));
  answer.request = ldap.GetSessions().at(0)->GetRequestManager().FindRequestByMessageID(searchId);
  ASSERT_NE(answer.request, nullptr);
  constexpr uint32_t kLast = TimerManager::kMinimumTimeout;
  loop.Advance(kLDAPResponseTimeoutMs - kLast);
  // Due with the request's wait and after it, so that its expiry is already queued.
  const Ref<Timer> sameTurn = timers.CreateTimer(kLast, "answer");
  sameTurn->AddListener(&answer);
  ASSERT_TRUE(sameTurn->Start());
  loop.Advance(kLast);
  loop.Settle();
  EXPECT_THAT(heard, ElementsAre());
  loop.Advance(kLDAPResponseTimeoutMs - 1);
  EXPECT_THAT(heard, ElementsAre());
  loop.Advance(1);
  EXPECT_TRUE(loop.RunUntil([&] { return heard.size() == 2; }));
  EXPECT_THAT(heard, ElementsAre("Failed", "Closed"));
  sameTurn->RemoveListener(&answer);
  sameTurn->Close();
  object->Close();
}

TEST_F(UnrulyServerTest, AServerThatDropsTheConnectionAttemptFailsTheOperationInTime) {
  const size_t descriptors = test::CountOpenDescriptors();
  {
    // With the one place in its backlog taken, it lets every further connect go unanswered.
    Socket server;
    server.Open(SocketType::kStream);
    server.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 389}));
    server.Listen(0);
    Socket first;
    first.Open(SocketType::kStream);
    first.Connect(server.GetLocalName());
    pollfd connected{first.GetDescriptor(), POLLOUT, 0};
    ASSERT_EQ(poll(&connected, 1, test::kPatienceMs), 1);

    ExpectListingToFailInTime([] { return true; });
  }
  EXPECT_TRUE(loop.RunUntil([&] {
    return Protocol::GetLiveCount() == 0 && test::CountOpenDescriptors() == descriptors;
  }));
}

TEST_F(UnrulyServerTest, AnUnansweredLogOnFailsAndAnUnansweredRenewalIsTriedAgain) {
  bool silent = false;
  int asked = 0;
  Server server(driver, 389, [&](std::string_view operation, uint32_t id) {
    if (operation == "bindRequest") {
      server.Send(Server::Result(id, "bindResponse"));
    } else if (silent) {
      asked += operation.ends_with("Request") && operation != "unbindRequest" ? 1 : 0;
    } else {
      Confirm(server, operation, id);
    }
  });
  const Ref<ILSObject> object = ObjectOn(389);
  object->Attributes().SetValue("cn", "ann");
  object->Attributes().SetValue("sport", "1720");

  // The add may fail, the modify may not.
  silent = true;
  ASSERT_TRUE(object->Register());
  ASSERT_TRUE(loop.RunUntil([&] { return asked == 1; }));
  loop.Advance(kLDAPResponseTimeoutMs);
  ASSERT_TRUE(loop.RunUntil([&] { return asked == 2; }));
  loop.Advance(kLDAPResponseTimeoutMs - 1);
  EXPECT_EQ(object->GetState(), ILSObjectState::kRegistering);
  loop.Advance(1);
  ASSERT_TRUE(loop.RunUntil([&] { return object->GetOperationCount() == 0; }));
  EXPECT_EQ(object->GetState(), ILSObjectState::kNotRegistered);

  silent = false;
  ASSERT_TRUE(object->Register());
  ASSERT_TRUE(loop.RunUntil([&] { return object->GetOperationCount() == 0; }));
  ASSERT_EQ(object->GetState(), ILSObjectState::kRegistered);
  EXPECT_EQ(object->GetRemainingTTL(), 0);

  // What the TTL timer does: the delete may fail, the new registration may not.
  silent = true;
  asked = 0;
  ASSERT_TRUE(object->Update());
  for (int step = 1; step < 3; ++step) {
    ASSERT_TRUE(loop.RunUntil([&] { return asked == step; }));
    loop.Advance(kLDAPResponseTimeoutMs);
  }
  ASSERT_TRUE(loop.RunUntil([&] { return asked == 3; }));
  loop.Advance(kLDAPResponseTimeoutMs - 1);
  EXPECT_EQ(object->GetRemainingTTL(), 0);
  loop.Advance(1);
  ASSERT_TRUE(loop.RunUntil([&] { return object->GetOperationCount() == 0; }));
  EXPECT_EQ(object->GetState(), ILSObjectState::kRegistered);
  EXPECT_EQ(object->GetRemainingTTL(), ILSObject::kDefaultTTLMinutes);
  object->Close();
}

TEST_F(UnrulyServerTest, EndlessMessagesEndTheSession) {
  const auto flood = [](Server& server, uint32_t /*id*/) {
    const Bytes unsolicited = Server::Result(0, "extendedResp");
    Bytes octets;
    for (size_t i = 0; i <= LDAPSession::kMaxKeptMessages; ++i) {
      AppendBytes(octets, unsolicited);
    }
    server.Send(octets);
  };
  EXPECT_THAT(ListWith("searchRequest", flood), ElementsAre("Failed", "Closed"));
}

TEST_F(UnrulyServerTest, LostConnectionAtAnyStepFailsARegistration) {
  for (const char* last : {"addRequest", "modifyRequest", "searchRequest"}) {
    Server server(driver, 389, [&](std::string_view operation, uint32_t id) {
      if (operation == last) {
        server.Drop();
      } else {
        Confirm(server, operation, id);
      }
    });
    const Ref<ILSObject> object = ObjectOn(389);
    object->Attributes().SetValue("cn", "ann");
    object->Attributes().SetValue("sport", "1720");
    ASSERT_TRUE(object->Register());
    ASSERT_TRUE(loop.RunUntil([&] { return object->GetOperationCount() == 0; }));
    EXPECT_EQ(object->GetState(), ILSObjectState::kNotRegistered) << last;
  }
}

}  // namespace
}  // namespace velafon
