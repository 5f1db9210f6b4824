/*
 * Runs the phone's H.323 call setup against a scripted peer on loopback and checks how calls
 * start, wait, fail and end. The plain tests dial or ring the phone and compare states, log text,
 * notifications and end reasons. Derived fixtures add a name server that answers on demand,
 * gatekeeper results posted straight to the call, and a list of gateways to hunt through. Phone
 * and peer take turns on one message loop, so a test waits for a message, a state or an ending
 * before it judges the outcome.
 */
#include <sys/socket.h>

#include <array>
#include <deque>

#include "call/user_interface.h"
#include "h323/ras/ras_registration_controller.h"
#include "h323/ras/ras_result_event.h"
#include "h323/ras/ras_result_handler.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/h323/call/call_fixture.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/support/name_server.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using Reason = H323CallEndReason;

using H323SetupTest = H323CallFixture;

TEST_F(H323SetupTest, SomeAddressesMakeNoCall) {
  for (const char* address : {"sip:a@b", "H323:IP", "H323:GWHUNT:555", "H323:GK:E164:555"}) {
    EXPECT_FALSE(phone.Dial(address)) << address;
  }
  // The same address now gets past the check of the option and fails on the missing registration,
  // so the log must hold both refusals.
  GetOptions().UseGatekeeper = true;
  EXPECT_FALSE(phone.Dial("H323:GK:E164:555"));
  EXPECT_THAT(logText, HasSubstr("Failed to dial: gatekeeper usage disabled"));
  EXPECT_THAT(logText, HasSubstr("Failed to dial: not currently registered with gatekeeper"));
}

TEST_F(H323SetupTest, AnUnreachablePartyIsReportedAsSuch) {
  phone.Dial("H323:GW:nowhere.invalid:555");
  EXPECT_THAT(AwaitEnd(),
              EndedWith(Reason::kCallFailed,
                        R"(Failed to resolve gateway host name "nowhere.invalid" to IP address)"));
  // Here the address needs no lookup, and the failure comes from the TCP connection, as nothing is
  // expected to listen on this port.
  phone.Dial("H323:IP:127.0.0.1:9");
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kUnexpected, HasSubstr("refused")));

  DialPeer();
  // The call gets as far as CONNECT, but the phone cannot reach the H.245 address in it. It must
  // then release the call towards the peer as well as report the failure.
  peer->Say("fast.02.CONNECT");
  peer->ExpectQ931(kQ931ReleaseComplete);
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kStartupFailed, StartsWith("Failed to connect")));
}

/// The destination is a name, which the test's name server answers only when the test says.
class H323NamedPeerTest : public H323CallFixture {
 protected:
  /// Dials and waits for the query; the call is left waiting for its answer.
  void DialByName(const std::string& address) {
    // Counted from the current value because a test dials several times with one server. The wait
    // wants exactly one new query.
    const size_t before = names.CountQueries();
    // The peer listens before the call is dialled, so the connection can succeed as soon as the
    // name is answered.
    peer->signalling.Listen({INADDR_LOOPBACK, kPeerPort});
    phone.Dial(address);
    Await([&] { return names.CountQueries() == before + 1; });
    EXPECT_EQ(names.GetQueriedName(), "peer.example");
  }

  NameServer names;
};

// The order matters: ANameThatIsNotFoundOrAHangUpEndsTheWait pairs these by index with the words
// host and gateway host in the error text.
constexpr std::array kNamedDestinations = {"H323:IP:peer.example:1721",
                                           "H323:GW:peer.example:555:1721"};

TEST_F(H323NamedPeerTest, TheCallWaitsForTheNameWhileThePhoneGoesOn) {
  for (const std::string address : kNamedDestinations) {
    DialByName(address);
    // Kept apart because phone.newest will soon mean the incoming call. The handle becomes null
    // when its call is gone, which the wait near the end of the round relies on.
    const CallHandle waiting = phone.newest;
    bool fired = false;
    // A timer due at 3000 within an advance of 5000 must fire, which shows that the pending lookup
    // does not hold up the loop.
    loop.SetTimer(3000, [&] { fired = true; });
    loop.Advance(5000);
    EXPECT_TRUE(fired) << address;
    // A second party rings the phone meanwhile, to show that other calls are served during the
    // lookup.
    ScriptedPeer caller;
    caller.signalling.Connect({INADDR_LOOPBACK, kCallSignallingPort});
    caller.Say("slow.01.SETUP");
    caller.ExpectQ931(kQ931Alerting);
    EXPECT_EQ(waiting->GetState(), CallState::kNull) << "Nothing is sent before the answer";
    EXPECT_TRUE(phone.newest->Reject());
    caller.ExpectQ931(kQ931ReleaseComplete);
    // This one ending is the rejected incoming call's. The waiting call adds the second after its
    // hang-up.
    Await([&] { return phone.endings.size() == 1; });

    names.Answer(INADDR_LOOPBACK);
    peer->ExpectQ931(kQ931Setup);
    EXPECT_THAT(logText, HasSubstr("peer.example : 1721 (127.0.0.1 : 1721)"));
    EXPECT_TRUE(waiting->Hangup());
    peer->ExpectQ931(kQ931ReleaseComplete);
    Await([&] { return !waiting && phone.endings.size() == 2; });
    EXPECT_THAT(phone.endings.back(), EndedWith(Reason::kNormal)) << address;
    // The counts of endings start again in the next round, and the new peer carries over neither a
    // call reference nor an ended link.
    phone.endings.clear();
    peer.emplace();
  }
  EXPECT_EQ(names.CountQueries(), 2U) << "Each call's answer is kept for it";
}

TEST_F(H323NamedPeerTest, ANameThatIsNotFoundOrAHangUpEndsTheWait) {
  const std::array roles = {"host", "gateway host"};
  for (size_t i = 0; i < roles.size(); ++i) {
    DialByName(kNamedDestinations.at(i));
    names.AnswerNoSuchName();
    EXPECT_THAT(AwaitEnd(),
                EndedWith(Reason::kCallFailed,
                          Format(R"(Failed to resolve %s name "peer.example" to IP address)",
                                 roles.at(i))));
  }
  DialByName(kNamedDestinations.front());
  EXPECT_TRUE(Call().Hangup());
  // The call must be gone before the answer is given; otherwise the test would not cover an answer
  // that arrives with no call to use it.
  Await([&] { return !phone.newest && !phone.endings.empty(); });
  // The call is gone while the query still waits; its answer comes late.
  names.Answer(INADDR_LOOPBACK);
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal, "You have requested call hang up."));
  // Lets anything the late answer set off run before the check that nothing came of it.
  loop.RunPending();
  EXPECT_TRUE(phone.endings.empty()) << "A late answer places no call";
  EXPECT_EQ(driver.GetProtocolCount(), 2);
}

TEST_F(H323SetupTest, ASetupWhoseH225PartCannotBeReadRingsNothing) {
  const Bytes whole = Recorded("slow.01.SETUP").octets;
  // The user-user element is the last; its contents follow its length and protocol octet.
  const size_t element = ToHex(whole).rfind("7e") / 2;
  const size_t length = whole[element + 1] << 8 | whole[element + 2];
  ASSERT_EQ(element + 3 + length, whole.size());
  Bytes garbage = whole;
  // Identifier, length and protocol octet take the first four octets and stay intact, so the Q.931
  // layer still reads well and just the H.225 contents are spoilt.
  std::fill(garbage.begin() + static_cast<ptrdiff_t>(element + 4), garbage.end(), 0xFF);
  Bytes cutShort(whole.begin(), whole.end() - 10);
  // The length is lowered to match the ten octets cut off, so the element is consistent but its
  // contents stop early: a length of 300, written 01 2C, becomes 290, written 01 22.
  cutShort[element + 1] = static_cast<uint8_t>((length - 10) >> 8);
  cutShort[element + 2] = static_cast<uint8_t>(length - 10);
  // The element's length runs past the end of the message.
  const Bytes runsPast(whole.begin(), whole.end() - 10);
  for (const Bytes& setup : {garbage, cutShort, runsPast}) {
    Reach(CallState::kNull);
    peer->signalling.Send(setup);
    EXPECT_EQ(GetCause(*peer->ExpectQ931(kQ931ReleaseComplete)).GetValue(),
              kCauseInvalidElementContents);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kIncomingSetupFailed));
    EXPECT_THAT(phone.notifications, testing::Not(testing::Contains(kIncomingCall)));
  }
}

TEST_F(H323SetupTest, AGatewayGetsTheNumberTwice) {
  // Sign, spaces and brackets are dropped from the dialled number, which leaves 155501. It must
  // appear both as an alias in the H.225 part and in the Q.931 called party number.
  const Q931MessagePtr setup = DialPeer("H323:GW:127.0.0.1:+1 (555) 01:1721");
  const ASN1ValuePtr information = GetUserInformation(*setup);
  const auto aliases = GetMessageBody(information)["setup"]["destinationAddress"].GetElements();
  EXPECT_EQ(aliases.at(0)["e164"].GetText(), "155501");
  ASSERT_TRUE(setup->FindElement(kCalledPartyNumberElement));
  // The first octet holds the number's type and numbering plan; the digits follow it.
  EXPECT_EQ(AsText(setup->FindElement(kCalledPartyNumberElement)->GetContent().subspan(1)),
            "155501");
  EXPECT_EQ(Call().GetSessionInfo().displayName, "155501 on 127.0.0.1:1721");
}

TEST_F(H323SetupTest, ACallIsAnsweredOrRejectedOnlyOnce) {
  Reach(CallState::kAcceptingCall);
  EXPECT_TRUE(Call().Accept());
  EXPECT_FALSE(Call().Reject());
  // Accepting has not yet opened a control channel, so there is nothing to carry the digit.
  EXPECT_FALSE(Call().SendUserInputIndication("1"));
  ConnectControlChannel();
  AwaitState(CallState::kStartingH245);
  // Tried again in a later state, because the refusal must last beyond the moment of acceptance.
  // The count below shows that the repeat told the user nothing new.
  EXPECT_FALSE(Call().Accept());
  EXPECT_EQ(std::ranges::count(phone.notifications, kCallAccepted), 1);
}

TEST_F(H323SetupTest, OnlyTheCallerMayOpenH245) {
  Reach(CallState::kAcceptingCall);
  const ASN1ValuePtr connect = GetUserInformation(*peer->ExpectQ931(kQ931Connect));
  const IPAddressPort h245 =
      GetTransportAddress(GetMessageBody(connect)["connect"]["h245Address"]).value();
  Socket stranger;
  ASSERT_EQ(stranger.Open(SocketType::kStream), 0);
  ASSERT_EQ(stranger.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK + 1, 0})), 0);
  ASSERT_EQ(stranger.Connect(IPAddressPortToSockaddr(h245)), 0);
  std::array<uint8_t, 16> buffer{};
  // Waits for the phone to close the stranger's connection, seen as an end of data or an error
  // such as a reset. ENOTCONN does not count, since it can just mean that the connection is not
  // established yet.
  Await([&] {
    const TransferResult result = stranger.Receive(buffer);
    return !result.WouldBlock() && (result.size == 0 || result.error != 0) &&
           result.error != ENOTCONN;
  });
  EXPECT_THAT(logText, HasSubstr("Refused connection from 127.0.0.2"));
  EXPECT_EQ(Call().GetState(), CallState::kAcceptingCall);
  stranger.Close();

  // The refusal must not use up the phone's listener: the real caller can still connect to the
  // same address and complete the call.
  peer->control.Connect(h245);
  peer->StartUp(MasterSlaveStatus::kSlave);
  AwaitState(CallState::kOperational);
  Call().Hangup();
  peer->FollowShutdown();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
}

TEST_F(H323SetupTest, WithoutEarlyH245TheOfferedAddressWaitsForConnect) {
  GetOptions().EarlyH245 = false;
  DialPeer();
  OfferEarlyH245();
  // The log line shows that the phone has processed the offer, so the state check that follows is
  // not merely too early.
  Await([&] { return logText.find("Call delivered") != std::string::npos; });
  EXPECT_EQ(Call().GetState(), CallState::kOutgoingCall);
  peer->Say("fast.02.CONNECT");
  peer->StartUp(MasterSlaveStatus::kMaster);
  AwaitState(CallState::kOperational);
}

// Stands in for the gatekeeper by posting results to the call, so a test decides when admission
// and disengage are answered and how.
class H323AdmissionTest : public H323CallFixture {
 protected:
  using enum RASRequestEventType;

  void Report(RASResultBase base, RASRequestEventType type) {
    Call().PostFromAbove(std::make_unique<RASResultEvent>(RASResultCode(base, type)));
  }

  void DialAndAdmit(int receiveBuffer = 0) {
    // Both are needed, since dialling through a gatekeeper is refused without the option or
    // without a registration.
    GetOptions().UseGatekeeper = phone.registered = true;
    peer->signalling.Listen({INADDR_LOOPBACK, kPeerPort}, receiveBuffer);
    phone.Dial("H323:GK:H323ID:Bob");
    AwaitState(CallState::kAwaitingAdmission);
    // The record is filled in before the confirmation is posted: the dialled string holds just the
    // name Bob, and the call takes the peer's address from here.
    CallAdmissionRecord& record = Call().GetAdmissionRecord();
    record.SetAdmitted(true);
    record.SetDestinationAddress(CreateTransportAddress({INADDR_LOOPBACK, kPeerPort}));
    Report(kRASAdmission, kConfirmed);
    const ASN1ValuePtr setup = GetUserInformation(*peer->ExpectQ931(kQ931Setup));
    const auto aliases = GetMessageBody(setup)["setup"]["destinationAddress"].GetElements();
    EXPECT_EQ(aliases.at(0)["h323-ID"].GetText(), "Bob");
  }
};

TEST_F(H323AdmissionTest, AnAdmittedCallEndsWhenItsDisengageDoes) {
  for (const RASRequestEventType outcome : {kConfirmed, kTimedOut}) {
    DialAndAdmit();
    Call().Hangup();
    peer->ExpectQ931(kQ931ReleaseComplete);
    AwaitState(CallState::kAwaitingDisengage);
    peer->signalling.Drop();
    // Neither of these results may end the call: a closed admission is not the answer awaited, and
    // a retransmission means that the disengage is still open. The assertion checks that the call
    // has survived both.
    Report(kRASAdmission, kClosed);
    Report(kRASDisengage, kRetransmitted);
    loop.Settle();
    ASSERT_TRUE(phone.newest);
    Report(kRASDisengage, outcome);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
  }
  EXPECT_EQ(phone.disengageRequests, 2);

  DialAndAdmit();
  // Without a registration there is no gatekeeper to wait for, so the hang-up ends the call
  // although no disengage result is reported.
  phone.registered = false;
  Call().Hangup();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
}

// The phone's end of its connection to the peer keeps no more than the kernel's least.
void NarrowSendBufferTowards(IPAddressPort peer) {
  constexpr int kMaxDescriptor = 1024;
  // The phone runs in the test's own process, so its socket can be found by trying descriptors.
  // Unused and unconnected ones fail getpeername. The peer's own socket does not match either,
  // because its far end is the phone's port.
  for (int descriptor = 0; descriptor < kMaxDescriptor; ++descriptor) {
    sockaddr_in name{};
    socklen_t length = sizeof(name);
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&name), &length) == 0 &&
        name.sin_family == AF_INET && SockaddrToIPAddressPort(name) == peer) {
      // The kernel raises so small a value to its minimum.
      const int size = 1;
      EXPECT_EQ(setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)), 0);
    }
  }
}

// A routing gatekeeper forgets the call on the disengage request, so the request waits while the
// RELEASE COMPLETE cannot be written: until the peer reads, until it leaves, or for a second.
TEST_F(H323AdmissionTest, TheDisengageRequestWaitsForTheReleaseCompleteToBeWritten) {
  constexpr int kLeastReceiveBuffer = 1;
  constexpr int kEnquiries = 2000;
  enum class Peer { kReads, kLeaves, kStaysSilent };
  // Runs on through the rounds, so the checks compare totals: 0 before the first release goes out,
  // 1 after it, and 3 at the end.
  int requests = 0;
  for (const Peer then : {Peer::kReads, Peer::kLeaves, Peer::kStaysSilent}) {
    SCOPED_TRACE(static_cast<int>(then));
    DialAndAdmit(kLeastReceiveBuffer);
    // The connection must exist by now, which the SETUP awaited in DialAndAdmit ensures.
    NarrowSendBufferTowards({INADDR_LOOPBACK, kPeerPort});
    // Answers that the peer does not read fill the connection.
    const Bytes enquiry = peer->InThisCall("slow.02.CALL_PROCEEDING");
    // A recorded message patched for this call is decoded just to obtain the reference with its
    // flag set for the peer's direction.
    Q931Message status(kQ931StatusEnquiry, Q931Message::Decode(enquiry)->GetCallReference());
    peer->signalling.SendTogether(std::vector<Bytes>(kEnquiries, status.Encode()));
    loop.Settle();
    Call().Hangup();
    loop.Settle();
    // Just short of the second: the call must still be hanging up, with no new request sent.
    loop.Advance(990);
    EXPECT_EQ(Call().GetState(), CallState::kPerformingHangup);
    EXPECT_EQ(phone.disengageRequests, requests);
    switch (then) {
      case Peer::kReads:
        // Passing over the piled-up answers empties the connection, which makes room for the
        // RELEASE COMPLETE.
        peer->ExpectQ931(kQ931ReleaseComplete);
        break;
      case Peer::kLeaves:
        peer->signalling.Drop();
        loop.Settle();
        break;
      case Peer::kStaysSilent:
        break;
    }
    // With the 990 before, this completes the second, after which the request must go out even
    // though the silent peer has read nothing.
    loop.Advance(10);
    AwaitState(CallState::kAwaitingDisengage);
    EXPECT_EQ(phone.disengageRequests, ++requests);
    Report(kRASDisengage, kConfirmed);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
  }
}

TEST_F(H323AdmissionTest, ASetupAfterTheReleaseDoesNotRenameTheCall) {
  DialAndAdmit();
  // Copied before the peer speaks, because the SETUP sent below brings a conference identifier of
  // its own.
  const Bytes conference = Call().GetAdmissionRecord().GetConferenceIdentifier().GetOctets();
  // Sent together so that the phone can find the SETUP directly behind the release in the same
  // read.
  peer->signalling.SendTogether(
      {peer->InThisCall("busy.01.RELEASE_COMPLETE"), peer->InThisCall("slow.01.SETUP")});
  AwaitState(CallState::kAwaitingDisengage);
  loop.Settle();
  EXPECT_EQ(Call().GetAdmissionRecord().GetConferenceIdentifier().GetOctets(), conference);
  EXPECT_FALSE(peer->signalling.HasFrame());
}

TEST_F(H323AdmissionTest, TheSoundStopsBeforeTheGatekeeperAnswers) {
  Reach(CallState::kAwaitingAdmission);
  Call().GetAdmissionRecord().SetAdmitted(true);
  Report(kRASAdmission, kConfirmed);
  ConnectControlChannel();
  peer->StartUp(MasterSlaveStatus::kSlave);
  OpenAudio();
  // Losing the control channel ends the call while its disengage is unanswered. No result is
  // reported, so the sender must be gone by the time that wait begins.
  peer->control.Drop();
  AwaitState(CallState::kAwaitingDisengage);
  EXPECT_FALSE(engine->HasSender(Call().GetId()));
}

TEST_F(H323AdmissionTest, AnIncomingCallWithoutAdmissionIsRefused) {
  Reach(CallState::kAwaitingAdmission);
  Report(kRASAdmission, kRejected);
  peer->ExpectQ931(kQ931ReleaseComplete);
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kAdmissionFailed, HasSubstr("rejected")));

  RingPhone();
  // The registration is lost while the phone rings, so accepting fails and ends the call. Neither
  // call was admitted, hence no disengage requests.
  phone.registered = false;
  EXPECT_FALSE(Call().Accept());
  peer->ExpectQ931(kQ931ReleaseComplete);
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kIncomingAdmissionFailed));
  EXPECT_EQ(phone.disengageRequests, 0);
}

TEST_F(H323AdmissionTest, TheCallJudgesTheGatekeepersAnswer) {
  // Here a real RAS client talks to a scripted gatekeeper, instead of results being posted by
  // hand. Just 555 has a route, so 556 is rejected and 555 is confirmed.
  ScriptedGatekeeper gatekeeper;
  gatekeeper.Route("E:555", {INADDR_LOOPBACK, kPeerPort});
  RASClient client;
  client.Initialize();
  RASRegistrationController controller(client);
  controller.Register({gatekeeper.GetAddress(), "alice", "", INADDR_LOOPBACK});
  Await([&] { return client.IsRegistered(); });
  GetOptions().UseGatekeeper = phone.registered = true;
  const auto dial = [&](const std::string& number) {
    phone.Dial("H323:GK:E164:" + number);
    AwaitState(CallState::kAwaitingAdmission);
    RASRequest& request = *client.CreateRASRequest("ARQ");
    // The request carries the identifiers from the call's own admission record, and the handler
    // attached below directs the result to that call by its number.
    request.GetBody()["conferenceID"] = Call().GetAdmissionRecord().GetConferenceIdentifier();
    request.GetBody()["callReferenceValue"] = Call().GetAdmissionRecord().GetCallReference();
    Call().GetParsedAddress()->FillDestination(request.GetBody());
    ASSERT_TRUE(request.Send());
    RASResultHandler::Attach(request, Call().GetId(), kRASAdmission);
  };

  dial("556");
  Await([&] { return !phone.newest; });
  EXPECT_THAT(phone.endings, ElementsAre(EndedWith(Reason::kAdmissionFailed, HasSubstr("reject"))));

  peer->signalling.Listen({INADDR_LOOPBACK, kPeerPort});
  dial("555");
  EXPECT_TRUE(peer->ExpectQ931(kQ931Setup)->FindElement(kCalledPartyNumberElement));
}

/// Gateways at the same port as the scripted peer.
class GatewayList : public IGatewaySequence {
 public:
  explicit GatewayList(std::deque<std::string> hosts) : hosts_(std::move(hosts)) {}

  const std::string& GetName() const override { return name_; }
  size_t GetCount() const override { return hosts_.size(); }
  // Takes the host off the list, so GetCount falls as the hunt goes on, and gives null when none
  // is left.
  Ref<IGatewayRecord> TakeNext() override {
    if (hosts_.empty()) {
      return nullptr;
    }
    const auto gateway = MakeRef<Gateway>();
    gateway->SetAddress(hosts_.front());
    hosts_.pop_front();
    return gateway;
  }

 private:
  struct Gateway : IGatewayRecord {
    const std::string& GetAddress() const override { return host; }
    uint32_t GetPort() const override { return 1721; }
    bool IsEnabled() const override { return true; }
    void SetAddress(std::string address) override { host = std::move(address); }
    // The port and the enabled state are fixed, so changes to them are ignored.
    void SetPort(uint32_t /*port*/) override {}
    void SetEnabled(bool /*enabled*/) override {}

    std::string host;
  };

  std::string name_ = "Office";
  std::deque<std::string> hosts_;
};

class H323HuntingTest : public H323CallFixture, private IUserInterface {
 protected:
  void Hunt(std::deque<std::string> hosts) {
    peer->signalling.Listen({INADDR_LOOPBACK, kPeerPort});
    phone.DialGatewayHunting("555", MakeRef<GatewayList>(std::move(hosts)));
    peer->ExpectQ931(kQ931Setup);
  }

  std::vector<std::string> messages;

 private:
  void ShowMessage(std::string_view text, MessageType /*type*/) override {
    messages.emplace_back(text);
  }

  // Declared last, so messages already exists when this object becomes reachable as the user
  // interface.
  SubsystemRegistration registration_{kUserInterfaceName, this};
};

TEST_F(H323HuntingTest, EveryFailureLeadsToTheNextGatewayAndTheLastToTheUser) {
  // An empty list places no call and returns 0.
  EXPECT_EQ(phone.DialGatewayHunting("555", MakeRef<GatewayList>(std::deque<std::string>())), 0);
  Hunt({"nowhere.invalid", "not a host", "127.0.0.1", "127.0.0.2"});
  peer->Say("fast.02.CONNECT");
  // Four hosts give three endings: of the first two, just one leads to a call that ends. The third
  // fails after CONNECT for want of an H.245 connection, and the fourth has nobody listening.
  Await([&] { return phone.endings.size() == 3; });
  const auto failedWith = [](const std::string& text) {
    // While a hunt is on, a failed call is reported as a normal end and its real reason moves into
    // the text.
    return EndedWith(Reason::kNormal, StartsWith("Original call end reason: " + text));
  };
  EXPECT_THAT(phone.endings,
              ElementsAre(failedWith("Call failed (Failed to resolve"),
                          failedWith("Startup procedures failed"), failedWith("Call terminated")));
  EXPECT_THAT(messages,
              ElementsAre(R"(Failed to place a call to "555" using gateway profile "Office")"));
}

TEST_F(H323HuntingTest, TheUserOrOpenedAudioEndsTheHunt) {
  Hunt({"127.0.0.1", "127.0.0.2"});
  // A hang-up by the user must not lead on to the second gateway, and its reason appears without
  // the text that a hunt adds.
  Call().Hangup();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal, "You have requested call hang up."));

  Hunt({"127.0.0.1", "127.0.0.2"});
  OfferEarlyH245();
  peer->StartUp(MasterSlaveStatus::kSlave);
  peer->Say("fast.02.CONNECT");
  // Once audio has been open the gateway counts as reached, so the later loss of the control
  // channel is reported under its own reason and the user gets no message about a failed hunt.
  OpenAudio();
  peer->control.Drop();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kControlChannelLost));
  EXPECT_THAT(messages, testing::IsEmpty());
}

TEST_F(H323HuntingTest, AFailureWhileThePhoneClosesEndsTheHuntQuietly) {
  Hunt({"127.0.0.1", "127.0.0.2"});
  // Set before the connection drops, so that the failure falls within the closing. A gateway is
  // still left in the list, yet the user must see no message.
  phone.closing = true;
  peer->signalling.Drop();
  AwaitEnd();
  EXPECT_THAT(messages, testing::IsEmpty());
}

}  // namespace
}  // namespace velafon::test
