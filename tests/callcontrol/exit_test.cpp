/*
 * Checks when a phone that has been asked to exit reports that it is ready. The fixture brings up
 * a call and three registrations against a scripted proxy, gatekeeper and directory, calls
 * PrepareExit, and leaves the closing requests unanswered so that a test can release them one by
 * one through Answer. The tests then go through the answer orders, total silence, a silent
 * directory, and a silent H.323 peer. Time passes by Advance on the loop's clock, which lets
 * timeouts be checked to the millisecond.
 */
#include <algorithm>

#include "callcontrol/entity_phone.h"
#include "core/protocol_udp.h"
#include "h323/q931/elements.h"
#include "h323/q931/message_type.h"
#include "h323/ras/ras_client.h"
#include "h323/transport_address.h"
#include "platform/text.h"
#include "sip/stack/sip_registration.h"
#include "tests/callcontrol/support/phone_test.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/support/recording_protocol.h"

namespace velafon {
namespace {

using enum RASMessageType;
using Directory = test::ScriptedLDAPServer;

/// A SIP proxy and callee that says 200 when the test tells it to.
class HesitantProxy {
 public:
  static constexpr uint32_t kPort = 5080;

  // The recorder is stacked on the socket, so requests collect in its events and answers go down
  // through it.
  HesitantProxy() { Protocol::Stack(requests_, udp_); }

  /// Waits for the next request with that method, and answers it.
  void Confirm(test::ManualLoop& loop, const std::string& method) {
    const auto textOf = [](const EventPtr& event) {
      return AsText(event->As<BinDataEvent>().data);
    };
    // Requests with another method stay recorded for a later Confirm, so a test can answer in an
    // order other than that of arrival.
    auto found = requests_.events.end();
    ASSERT_TRUE(loop.RunUntil([&] {
      found = std::ranges::find_if(requests_.events, [&](const EventPtr& event) {
        return textOf(event).starts_with(method);
      });
      return found != requests_.events.end();
    }));
    // Gets a string of its own, because the erase below gives up the event that holds the text.
    const std::string request(textOf(*found));
    requests_.events.erase(found);

    std::string response = "SIP/2.0 200 OK\r\n";
    // The phone matches a response to its request by these headers, so they go back as they came.
    // Splitting at the line feed leaves a carriage return, which Trim takes off. The 200 to an
    // INVITE sets up a dialog and needs a tag on To; the To of a BYE has one from then on.
    for (const std::string_view line : Split(request, '\n')) {
      for (const char* name : {"Via:", "From:", "To:", "Call-ID:", "CSeq:"}) {
        if (line.starts_with(name)) {
          const bool tag = line.starts_with("To:") && method == "INVITE";
          response += Format("%s%s\r\n", Trim(line), tag ? ";tag=1" : "");
        }
      }
    }
    const std::string sdp = method != "INVITE" ? ""
                                               : "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\n"
                                                 "c=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                                                 "m=audio 9000 RTP/AVP 0\r\n";
    if (!sdp.empty()) {
      response += "Contact: <sip:127.0.0.1:5080>\r\nContent-Type: application/sdp\r\n";
    }
    response += Format("Content-Length: %u\r\n\r\n%s", sdp.size(), sdp);
    requests_.SendDown(test::MakePacket(response, {INADDR_LOOPBACK, GetOptions().SIPUDPPort}));
  }

 private:
  test::RecordingProtocol requests_;
  ProtocolUDP udp_{kPort, "Proxy", false};
};

/// A phone with a call and all three registrations, which has just been asked to exit.
struct ExitTest : test::PhoneTest, testing::WithParamInterface<std::string> {
  // Returns with the phone in the middle of its exit: the call and the three registrations were
  // up, PrepareExit has been called, and the directory has received its delete request. The
  // gatekeeper is told to keep silent on unregistration, as its usual reaction would take that
  // answer out of the test's hands.
  void SetUp() override {
    Options& options = GetOptions();
    UseGatekeeper(options, "127.0.0.1", "ann", "1001");
    UseDirectory(options, "127.0.0.1", "ann@example.org");
    options.UseOutboundProxy = options.RegisterOnProxy = options.PreferredRegistrationUDP = true;
    options.PreferredRegistrationTCP = false;
    options.ProxyPort = HesitantProxy::kPort;
    options.ProxyAddress = {INADDR_LOOPBACK, HesitantProxy::kPort};
    options.ProxyDomain = "example.org";
    options.AddressOfRecord = "sip:ann@example.org";
    gatekeeper.SetReaction(kUnregistrationRequest, test::ScriptedGatekeeper::Reaction::kSilence);
    Start();

    // Old bindings are removed before the new one is made.
    for (int i = 0; i < 2; ++i) {
      proxy.Confirm(loop, "REGISTER");
    }
    ASSERT_TRUE(loop.RunUntil([&] {
      return GetSIPRegistration()->IsRegistered() && Phone()->IsRegistered() &&
             FindSubsystem(kILSRegistrationControllerName)->GetState() ==
                 ILSRegistrationState::kRegistered;
    }));
    call = Phone()->Dial("sip:bob@example.org");
    proxy.Confirm(loop, "INVITE");
    ASSERT_TRUE(AwaitTalking(call));
    Phone()->PrepareExit();
    // An id of 0 stands for no delete request yet. Answer needs the real id to address its
    // response.
    ASSERT_TRUE(loop.RunUntil([&] { return deleteId != 0; }));
  }

  // Lets one party answer the request it has been holding back; any letter but C, P and G means
  // the directory. The gatekeeper branch waits for a request that is sent once the call is over,
  // so 'G' has to come after 'C'.
  void Answer(char party) {
    switch (party) {
      case 'C':
        proxy.Confirm(loop, "BYE");
        break;
      case 'P':
        proxy.Confirm(loop, "REGISTER");
        break;
      case 'G':
        ASSERT_TRUE(gatekeeper.WaitFor(kUnregistrationRequest));
        gatekeeper.Answer(gatekeeper.Last(kUnregistrationRequest));
        break;
      default:
        directory.Send(Directory::Result(deleteId, "delResponse"));
    }
  }

  // Answers binding, adding, modifying and searching at once, so that registration succeeds
  // unaided. A delete is just noted for Answer, and other operations get no response.
  void OnDirectoryRequest(std::string_view operation, uint32_t id) {
    static const std::map<std::string_view, std::string_view> kResponses = {
        {"bindRequest", "bindResponse"},
        {"addRequest", "addResponse"},
        {"modifyRequest", "modifyResponse"},
        {"searchRequest", "searchResDone"}};
    if (kResponses.contains(operation)) {
      directory.Send(Directory::Result(id, kResponses.at(operation)));
    } else if (operation == "delRequest") {
      deleteId = id;
    }
  }

  HesitantProxy proxy;
  test::ScriptedGatekeeper gatekeeper;
  Directory directory{driver, 389, std::bind_front(&ExitTest::OnDirectoryRequest, this)};
  uint32_t deleteId = 0;
  ProtocolId call = 0;
};

TEST_P(ExitTest, IsReadyOnlyWhenAllHaveAnswered) {
  for (const char party : GetParam()) {
    // Works through the previous answer first, so that a phone that is ready too early is caught
    // before the next one is sent.
    loop.Settle();
    EXPECT_EQ(Phone().readyToExit, 0) << "before " << party;
    Answer(party);
  }
  EXPECT_TRUE(loop.RunUntil([&] { return Phone().readyToExit > 0; }));
  // A timer left over from the exit could report a second time; a further minute gives it the
  // chance to show.
  loop.Advance(60000);
  EXPECT_EQ(Phone().readyToExit, 1);
  AwaitEnd(call);
}

/// Every order in which the Callee, the Proxy, the Gatekeeper and the Directory can answer. The
/// gatekeeper is asked only when the call is over.
std::vector<std::string> AnswerOrders() {
  std::vector<std::string> orders;
  // The letters must start out sorted, since next_permutation runs up to the last arrangement and
  // then reports none found. Of the 24 orders, the 12 with C before G are kept: "CDGP" is, "GCDP"
  // is not.
  std::string order = "CDGP";
  do {
    if (order.find('C') < order.find('G')) {
      orders.push_back(order);
    }
  } while (std::ranges::next_permutation(order).found);
  return orders;
}

INSTANTIATE_TEST_SUITE_P(, ExitTest, testing::ValuesIn(AnswerOrders()),
                         [](const auto& entry) { return entry.param; });

// Nobody answers here. While it waits, the phone must turn down a dialled call, a new registration
// and an incoming connection.
TEST_F(ExitTest, WaitsOutSilenceAndRefusesNewCalls) {
  EXPECT_EQ(Phone()->Dial("H323:IP:127.0.0.1"), 0);
  EXPECT_FALSE(Phone()->StartRegistration());
  ProtocolTCP caller(0, "Caller");
  test::RecordingProtocol news;
  caller.SetUpper(news);
  ASSERT_TRUE(caller.Connect({INADDR_LOOPBACK, kCallSignallingPort}));
  // The caller hears two events, and the last has to be an error: the phone does not keep the
  // connection.
  ASSERT_TRUE(loop.RunUntil([&] { return news.events.size() == 2; }));
  EXPECT_EQ(news.events.back()->GetCode(), TCP_EVENT_ERROR);

  // One log-off timeout is not enough when all parties are silent, but two more minutes must be.
  loop.Advance(CEntityPhone::kLogOffTimeoutMs);
  EXPECT_EQ(Phone().readyToExit, 0);
  loop.Advance(120000);
  EXPECT_EQ(Phone().readyToExit, 1);
}

TEST_F(ExitTest, GivesTheDirectoryThreeSeconds) {
  for (const char party : {'C', 'P', 'G'}) {
    Answer(party);
  }
  // The proxy and the gatekeeper must be done before the clock moves, so that the directory is all
  // the phone still waits for. It is then not ready at 2999 ms and ready at 3000 ms.
  ASSERT_TRUE(loop.RunUntil([&] {
    return GetSIPRegistration()->IsFinished() && FindSubsystem(kRASClientName)->IsIdle();
  }));
  loop.Advance(2999);
  EXPECT_EQ(Phone().readyToExit, 0);
  loop.Advance(1);
  EXPECT_EQ(Phone().readyToExit, 1);
}

using SilentPeerTest = test::PhoneTest;

// Without a close timer of its own, a call whose peer has fallen silent holds the exit up only as
// long as H.245 lets a request wait (T103, T108), and then for the end of its session.
TEST_F(SilentPeerTest, HoldsTheExitUpOnlySoLong) {
  constexpr uint32_t kLongestWaitMs = 30000 + 3000;
  GetOptions().ForceCLCTimeout = 0;
  Start();
  test::ScriptedPeer peer;
  peer.signalling.Connect({INADDR_LOOPBACK, kCallSignallingPort});
  peer.Say("slow.01.SETUP");
  ASSERT_TRUE(loop.RunUntil([&] { return !Phone().incoming.empty(); }));
  const ProtocolId call = Phone().incoming.back();
  ASSERT_TRUE(Phone()->Accept(call));
  const ASN1ValuePtr connect = GetUserInformation(*peer.ExpectQ931(kQ931Connect));
  // The address for H.245 comes from the phone's own CONNECT, so the control connection cannot be
  // made before the call is accepted.
  peer.control.Connect(
      GetTransportAddress(GetMessageBody(connect)["connect"]["h245Address"]).value());
  peer.StartUp(MasterSlaveStatus::kSlave);
  // Sound must flow both ways for AwaitTalking, so the peer opens its own channel and accepts the
  // phone's. After this it says nothing more.
  peer.Say("slow.11.openLogicalChannel");
  peer.AcceptChannel();
  ASSERT_TRUE(AwaitTalking(call));

  Phone()->PrepareExit();
  loop.Settle();
  // The limit is 33000 ms in all: still waiting at 32999, and ready once the last millisecond has
  // passed.
  loop.Advance(kLongestWaitMs - 1);
  EXPECT_EQ(Phone().readyToExit, 0);
  loop.Advance(1);
  EXPECT_TRUE(loop.RunUntil([&] { return Phone().readyToExit > 0; }));
  AwaitEnd(call);
}

}  // namespace
}  // namespace velafon
