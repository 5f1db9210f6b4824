#include <array>
#include <memory>
#include <vector>

#include "callcontrol/protocol_ils_call.h"
#include "core/format.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call_admission_record.h"
#include "h323/call_end_reason.h"
#include "h323/q931/elements.h"
#include "h323/q931/message_type.h"
#include "h323/transport_address.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/callcontrol/support/phone_test.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/sip/support/scripted_sip_peer.h"
#include "tests/support/capture.h"
#include "tests/support/name_server.h"
#include "tests/support/ports.h"

namespace velafon {
namespace {

using enum RASMessageType;
using Reaction = test::ScriptedGatekeeper::Reaction;
using testing::ElementsAre;
using testing::HasSubstr;

using CallManagerTest = test::PhoneTest;

TEST_F(CallManagerTest, RefusedDialsSayWhyWithoutAPassword) {
  Start();
  ASSERT_NE(Phone()->Dial("sip:ann:secret@127.0.0.1:9"), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"sip:ann:secret@127.0.0.1:9", "session with sip:ann:***@127.0.0.1:9 already exist"},
      {"sips:ann:secret@host", "don't know how to call sips:ann:***@host"},
      {"callme:ann@host", "don't know how to call callme:ann@host"},
      {"sip:ann:secret@host", "@host : error at 5: unacceptable SIP address string"},
      {"H323:GWHUNT:5", "Dial failed: gareway profile is not specified in dialstring"},
      {"H323:GWHUNT:5:/dev/zero", "profile \"/dev/zero\" (failed to create gateway sequence ("},
      {"ILS:ann", "Failed to call to ILS:ann: ILS server address unknown."},
  };
  for (const auto& [address, text] : cases) {
    EXPECT_EQ(Phone()->Dial(address), 0) << address;
    EXPECT_THAT(logText, HasSubstr(text));
  }
  EXPECT_THAT(logText, testing::Not(HasSubstr("secret")));
  EXPECT_EQ(Phone().created.size(), 1);
  EXPECT_EQ(Phone().messages.size(), 2);
  EXPECT_EQ(GetMultimediaEngine().GetSessionCount(), 1);
}

TEST_F(CallManagerTest, OtherProtocolsAreNotCalls) {
  Start();
  const ProtocolId manager = Phone()->GetId();
  EXPECT_FALSE(Phone()->Hangup(manager) || Phone()->Accept(manager) || Phone()->Reject(0) ||
               Phone()->SetActive(manager, true) || Phone()->GetSessionInfo(manager));

  // A call that could not be made is not taken in.
  const size_t protocols = Protocol::GetLiveCount();
  Phone()->AttachIncomingCall(
      std::make_unique<ProtocolILSCall>(manager, "ILS:ann", "ProtocolILSCall (outgoing)"));
  loop.Settle();
  EXPECT_EQ(Protocol::GetLiveCount(), protocols);
  EXPECT_THAT(Phone()->GetCallIds(), ElementsAre());
}

// A flood of callers cannot have the phone ring without end: beyond the limit a caller of either
// protocol hears that it is busy, and no dialog is shown for it. Once a call has ended, the next
// caller rings again. Each protocol logs its refusals as SIP does: the first, and the count within
// a second of the phone's having room again, though no caller comes.
TEST_F(CallManagerTest, CallersBeyondTheLimitHearThatThePhoneIsBusy) {
  constexpr std::string_view kRefused =
      "Incoming call refused: the phone has all the calls it takes.";
  Start();
  test::ScriptedSIPPeer sip(loop);
  const auto invite = [](size_t i) {
    return test::PeerRequest("INVITE", static_cast<int>(i) + 1)
        .With("Call-ID", Format("call-%u", static_cast<uint32_t>(i)));
  };
  for (size_t i = 0; i < CProtocolPhone::kMaxCalls; ++i) {
    sip.Post(invite(i));
  }
  EXPECT_THAT(sip.TakeKinds(), testing::Not(HasSubstr("486")));
  EXPECT_EQ(Phone().incoming.size(), CProtocolPhone::kMaxCalls);
  EXPECT_EQ(sip.Tell(invite(CProtocolPhone::kMaxCalls)), "486");

  for (int caller = 0; caller < 3; ++caller) {
    test::ScriptedPeer h323;
    h323.signalling.Connect({INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort});
    h323.Say("fast.01.SETUP");
    EXPECT_EQ(GetCause(*h323.ExpectQ931(kQ931ReleaseComplete)).GetValue(), 17U);
    EXPECT_FALSE(h323.signalling.Receive());
  }
  EXPECT_EQ(Phone().incoming.size(), CProtocolPhone::kMaxCalls);
  EXPECT_EQ(CountInLog(kRefused), 2U) << "once for each protocol";

  EXPECT_EQ(sip.Tell(test::PeerRequest("CANCEL").With("Call-ID", "call-0")), "200 487");
  EXPECT_TRUE(
      loop.RunUntil([this] { return Phone()->GetCallIds().size() < CProtocolPhone::kMaxCalls; }));
  loop.Advance(1000);
  sip.Take();  // what the ringing calls and the refusal repeated meanwhile
  // SIP refused one caller, H.323 three.
  for (const std::string_view eased :
       {"Incoming calls taken again; 1 were", "Incoming calls taken again; 3 were"}) {
    EXPECT_EQ(CountInLog(eased), 1U) << eased;
  }
  EXPECT_EQ(CountInLog(kRefused), 2U);
  EXPECT_THAT(sip.Tell(invite(CProtocolPhone::kMaxCalls + 1)), testing::StartsWith("100"));
  EXPECT_EQ(Phone().incoming.size(), CProtocolPhone::kMaxCalls + 1);
}

// A connection counts as a call from its caller's SETUP: callers that connect and say nothing
// cannot keep the others out until their set-up time runs out.
TEST_F(CallManagerTest, SilentConnectionsTakeNoPlaceAmongTheCalls) {
  Start();
  std::vector<std::unique_ptr<test::ScriptedPeer>> silent;
  for (size_t i = 0; i < CProtocolPhone::kMaxCalls; ++i) {
    silent.push_back(std::make_unique<test::ScriptedPeer>());
    silent.back()->signalling.Connect({INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort});
  }
  ASSERT_TRUE(
      loop.RunUntil([this] { return Phone()->GetCallIds().size() == CProtocolPhone::kMaxCalls; }));

  test::ScriptedSIPPeer sip(loop);
  EXPECT_THAT(sip.Tell(test::PeerRequest("INVITE")), testing::StartsWith("100"));
  test::ScriptedPeer h323;
  h323.signalling.Connect({INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort});
  h323.Say("fast.01.SETUP");
  EXPECT_TRUE(h323.ExpectQ931(kQ931Alerting));
  EXPECT_EQ(Phone().incoming.size(), 2);
}

// A flood of connections that never send their SETUP costs at most a few calls: the one that has
// waited longest is closed, and a real caller still rings.
TEST_F(CallManagerTest, FloodOfSilentConnectionsLeavesRoomForACaller) {
  constexpr size_t kFlood = 1000;
  test::RaiseDescriptorLimit();
  Start();
  std::vector<Socket> silent(kFlood);
  for (size_t i = 0; i < kFlood; ++i) {
    silent[i].Open(SocketType::kStream);
    silent[i].Connect(
        IPAddressPortToSockaddr({INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort}));
    // Within the listener's backlog, the phone takes them in as they come.
    if (i % 64 == 63) {
      loop.Settle();
    }
  }
  const auto isClosed = [](Socket& socket) {
    std::array<uint8_t, 1> octet;
    return !socket.Receive(octet).WouldBlock();
  };
  ASSERT_TRUE(loop.RunUntil([&] {
    return isClosed(silent[kFlood - CProtocolPhone::kMaxSetupWaits - 1]) &&
           Phone()->GetCallIds().size() == CProtocolPhone::kMaxSetupWaits;
  }));
  EXPECT_FALSE(isClosed(silent[kFlood - CProtocolPhone::kMaxSetupWaits]));

  test::ScriptedPeer h323;
  h323.signalling.Connect({INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort});
  h323.Say("fast.01.SETUP");
  EXPECT_TRUE(h323.ExpectQ931(kQ931Alerting));
  EXPECT_EQ(Phone().incoming.size(), 1);
}

// The cap on connections that wait for their SETUP judges a loop turn after the one beyond it is
// taken in, and a caller's SETUP may come in between, before the phone has read it. Only a
// connection whose peer has truly sent nothing is closed: the caller rings.
TEST_F(CallManagerTest, BeyondTheSetupWaitsACallerWhoseSetupHasComeIsNotClosed) {
  const IPAddressPort phone{INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort};
  Start();
  test::ScriptedPeer caller;  // The oldest, so the first to be judged.
  caller.signalling.Connect(phone);
  std::vector<Socket> silent(CProtocolPhone::kMaxSetupWaits + 1);
  for (Socket& socket : silent) {
    socket.Open(SocketType::kStream);
    socket.Connect(IPAddressPortToSockaddr(phone));
  }
  ASSERT_TRUE(loop.RunUntil(
      [this] { return Phone()->GetCallIds().size() > CProtocolPhone::kMaxSetupWaits; }));
  caller.Say("fast.01.SETUP");
  EXPECT_TRUE(caller.ExpectQ931(kQ931Alerting));

  const auto isClosed = [](Socket& socket) {
    std::array<uint8_t, 1> octet;
    return !socket.Receive(octet).WouldBlock();
  };
  EXPECT_TRUE(loop.RunUntil([&] { return isClosed(silent.front()); }));
  loop.Settle();
  for (size_t i = 1; i < silent.size(); ++i) {
    EXPECT_FALSE(isClosed(silent[i])) << "connection " << i;
  }
  EXPECT_EQ(Phone().incoming.size(), 1);
}

struct DirectoryCallTest : CallManagerTest {
  using Server = test::ScriptedLDAPServer;

  /// Dials, and returns when the server has been asked.
  ProtocolId LookUp() {
    searchId = 0;
    const ProtocolId call = Phone()->Dial("ILS:bob:localhost");
    EXPECT_TRUE(loop.RunUntil([&] { return searchId != 0; }));
    EXPECT_EQ(Phone().StatusOf(call), "Retrieving contact information...");
    return call;
  }

  void AnswerWithTwoEntries() {
    Bytes octets = Server::Entry(searchId, "bob", "33554559");
    AppendBytes(octets, Server::Entry(searchId, "bob", "50331775"));
    server.Send(octets);
  }

  uint32_t searchId = 0;
  Server server{driver, 389, [this](std::string_view operation, uint32_t id) {
                  if (operation == "bindRequest") {
                    server.Send(Server::Result(id, "bindResponse"));
                  } else if (operation == "searchRequest") {
                    searchId = id;
                  }
                }};
};

TEST_F(DirectoryCallTest, DialsOnlyTheFirstEntryAndNoneAfterAHangUp) {
  Start();
  const ProtocolId abandoned = LookUp();
  AnswerWithTwoEntries();
  EXPECT_TRUE(Phone()->Hangup(abandoned) && Phone()->Hangup(abandoned));
  AwaitEnd(abandoned);
  loop.Settle();
  EXPECT_EQ(Phone().created.size(), 1);

  const ProtocolId call = LookUp();
  AnswerWithTwoEntries();
  AwaitEnd(call);
  loop.Settle();
  ASSERT_EQ(Phone().created.size(), 3);
  EXPECT_EQ(Phone()->FindCallByAddress("H323:IP:127.0.0.2:1720"), Phone().created.back());
}

TEST_F(DirectoryCallTest, StaysListedWhenNobodyIsFound) {
  constexpr uint32_t kNoSuchObject = 32;
  Start();
  const std::function<void()> outcomes[] = {
      [&] { server.Send(Server::Result(searchId, "searchResDone")); },
      [&] { server.Send(Server::Result(searchId, "searchResDone", kNoSuchObject)); },
      [&] { server.Drop(); },
      [&] { loop.Advance(kLDAPResponseTimeoutMs); },
      [&] {
        server.Send(Server::Result(searchId + 1, "searchResDone"));
        loop.Settle();
        loop.Advance(kLDAPResponseTimeoutMs);
      },
      [&] {  // An entry without an address lists nobody to call.
        Bytes octets = Server::Entry(searchId, "bob", "0");
        AppendBytes(octets, Server::Result(searchId, "searchResDone"));
        server.Send(octets);
      },
  };
  for (const auto& outcome : outcomes) {
    const ProtocolId call = LookUp();
    outcome();
    EXPECT_TRUE(loop.RunUntil(
        [&] { return Phone().StatusOf(call) == "Failed to determine user location"; }));
    loop.Settle();
    EXPECT_TRUE(Phone()->Hangup(call));
    AwaitEnd(call);
  }
}

// The server is a name, which the test's name server answers only when the test says.
TEST_F(DirectoryCallTest, TheServersNameIsAwaitedWhileThePhoneGoesOn) {
  test::NameServer names;
  Start();
  test::ScriptedSIPPeer sip(loop);
  for (const bool found : {true, false}) {
    searchId = 0;
    const ProtocolId call = Phone()->Dial("ILS:bob:ils.example");
    ASSERT_NE(call, 0);
    ASSERT_TRUE(loop.RunUntil([&] { return names.GetQueriedName() == "ils.example"; }));
    bool fired = false;
    loop.SetTimer(3000, [&] { fired = true; });
    loop.Advance(5000);
    EXPECT_TRUE(fired);
    EXPECT_NE(sip.Tell(test::PeerRequest("OPTIONS")), "");
    EXPECT_EQ(Phone().StatusOf(call), "Initializing...");
    EXPECT_EQ(searchId, 0U) << "The directory is asked only once its address is known";
    if (found) {
      names.Answer(INADDR_LOOPBACK);
      ASSERT_TRUE(loop.RunUntil([&] { return searchId != 0; }));
      EXPECT_EQ(Phone().StatusOf(call), "Retrieving contact information...");
      EXPECT_TRUE(Phone()->Hangup(call));
    } else {
      names.AnswerNoSuchName();
    }
    AwaitEnd(call);
  }
  EXPECT_THAT(logText, HasSubstr("Failed to call to ILS:bob:ils.example: can't resolve ILS "
                                 "server name ils.example"));
  EXPECT_EQ(names.CountQueries(), 2U);
}

struct GatekeeperServicesTest : CallManagerTest {
  GatekeeperServicesTest() { UseGatekeeper(GetOptions(), "127.0.0.1", "ann", "1001"); }

  std::vector<ProtocolId> DialTwoWhileRegistering() {
    gatekeeper.SetReaction(kRegistrationRequest, Reaction::kSilence);
    gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
    Start();
    const std::vector calls = {Phone()->Dial("H323:GK:E164:1"), Phone()->Dial("H323:GK:E164:2")};
    EXPECT_TRUE(gatekeeper.WaitFor(kRegistrationRequest));
    loop.Settle();
    EXPECT_EQ(gatekeeper.Count(kAdmissionRequest), 0);
    return calls;
  }

  void StartRegistered() {
    Start();
    ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  }

  /// The recorded SETUP that a routing gatekeeper passed on, from `from`, or from the gatekeeper's
  /// own host. Returns the call, once it has been answered with the CONNECT.
  ProtocolId AnswerRoutedCall(test::ScriptedPeer& caller, IPAddressPort from = {}) {
    Phone().incoming.clear();
    caller.signalling.Connect({INADDR_LOOPBACK, CProtocolPhone::kDefaultSignallingPort}, from);
    caller.Say("gk-routed.02.SETUP");
    caller.ExpectQ931(kQ931Alerting);
    EXPECT_TRUE(loop.RunUntil([&] { return !Phone().incoming.empty(); }));
    const ProtocolId call = Phone().incoming.back();
    EXPECT_TRUE(Phone()->Accept(call));
    connect = GetUserInformation(*caller.ExpectQ931(kQ931Connect));
    return call;
  }

  IPAddressPort GetH245Address() const {
    return GetTransportAddress(GetMessageBody(connect)["connect"]["h245Address"])
        .value_or(IPAddressPort{});
  }

  static const ProtocolH323Call* FindH323Call(ProtocolId call) {
    return dynamic_cast<ProtocolH323Call*>(CProtocolPhone::FindCall(call));
  }

  [[nodiscard]] bool AwaitOperational(ProtocolId call) {
    return loop.RunUntil([call] {
      const ProtocolH323Call* found = FindH323Call(call);
      return found && found->GetState() == ProtocolH323CallState::kOperational;
    });
  }

  test::ScriptedGatekeeper gatekeeper;
  ASN1ValuePtr connect;
};

TEST_F(GatekeeperServicesTest, QueuedAdmissionsLeaveInOrder) {
  CallAdmissionRecord::ResetCallReferences(99);
  DialTwoWhileRegistering();
  gatekeeper.Answer(gatekeeper.Last(kRegistrationRequest));
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest, 2));
  std::vector<std::string> requests;
  for (const auto& received : gatekeeper.GetReceived()) {
    for (const ASN1View alias : received.GetBody()["destinationInfo"].GetElements()) {
      requests.push_back(Format("%s by %u", alias["e164"].GetText(),
                                *received.GetBody()["callReferenceValue"].GetInteger()));
    }
  }
  EXPECT_THAT(requests, ElementsAre("1 by 100", "2 by 101"));
  EXPECT_THAT(logText,
              HasSubstr("RAS: Registered on Gatekeeper at 127.0.0.1 as \"ann\" (H.323 ID), "
                        "\"1001\" (E.164)"));
}

TEST_F(GatekeeperServicesTest, CallDialledAtStartUpWaitsForTheRegistration) {
  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
  running.emplace();
  Phone().onInitialized = [&] { Phone()->Dial("H323:GK:E164:1"); };
  ASSERT_TRUE(loop.RunUntil(
      [&] { return gatekeeper.Count(kAdmissionRequest) > 0 || !Phone().ended.empty(); }));
  EXPECT_TRUE(Phone().ended.empty());
}

TEST_F(GatekeeperServicesTest, QueuedAdmissionsFailWithTheRegistration) {
  const std::vector<ProtocolId> calls = DialTwoWhileRegistering();
  gatekeeper.Answer(gatekeeper.Last(kRegistrationRequest), Reaction::kReject);
  for (const ProtocolId call : calls) {
    EXPECT_EQ(AwaitEnd(call).text, "Failed to get admission from the Gatekeeper");
  }
  EXPECT_THAT(Phone().messages,
              ElementsAre("Registration procedure failed. Gatekeeper usage disabled."));
  EXPECT_FALSE(GetOptions().UseGatekeeper);
}

TEST_F(GatekeeperServicesTest, InfoRequestIsAnswered) {
  Start();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  gatekeeper.SendIRQ(77);
  ASSERT_TRUE(gatekeeper.WaitFor(kInfoRequestResponse));
  const test::CaptureFile judged =
      test::JudgeWithTshark(test::H323Layer::kRAS, {gatekeeper.Last(kInfoRequestResponse).octets});
  EXPECT_THAT(judged.Fields("h225.infoRequestResponse_element && !_ws.malformed",
                            {"h225.requestSeqNum", "h225.h323_ID", "h225.dialledDigits"}),
              ElementsAre(ElementsAre("77", "ann", "1001")));
}

// A gatekeeper that shuts down ends every registration; one that comes back takes them again.
TEST_F(GatekeeperServicesTest, UnregisteredByTheGatekeeperItConfirmsAndRegistersAgain) {
  Start();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  gatekeeper.Unregister(2);
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, 2));
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered"));
  EXPECT_TRUE(GetOptions().UseGatekeeper);

  std::vector<Bytes> sent;
  for (const auto& received : gatekeeper.GetReceived()) {
    sent.push_back(received.octets);
  }
  const test::CaptureFile judged = test::JudgeWithTshark(test::H323Layer::kRAS, sent);
  EXPECT_THAT(judged.Fields("h225 && !_ws.malformed", {"h225.RasMessage", "h225.requestSeqNum"}),
              ElementsAre(ElementsAre("3", "2"), ElementsAre("7", "2"), ElementsAre("3", "3")));
}

/// The gatekeeper ends the registration and is away for longer than the three RRQs (9 s) of the
/// phone's renewal, or is back at once and refuses it; gives the RRQs that the phone sent before.
struct GatekeeperAwayTest : GatekeeperServicesTest {
  size_t LoseTheGatekeeper(int32_t reRegistrationFailure, Reaction toRenewal = Reaction::kSilence,
                           int32_t reRegistrationSeconds = 20) {
    GetOptions().ReRegFailAction = reRegistrationFailure;
    GetOptions().UseRegTTL = true;
    GetOptions().RegTTL = reRegistrationSeconds;
    StartRegistered();
    gatekeeper.SetReaction(kRegistrationRequest, toRenewal);
    const size_t before = gatekeeper.Count(kRegistrationRequest);
    gatekeeper.Unregister(2);
    EXPECT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, before + 1));
    if (toRenewal != Reaction::kSilence) {
      // Read before the RRQ is sent again.
      EXPECT_TRUE(loop.RunUntil([&] { return !Phone()->IsRegistrationPending(); }));
    }
    loop.Advance(15000);
    // The timers have run; the datagrams they sent reach the gatekeeper as the loop hears them.
    const size_t sent = before + (toRenewal == Reaction::kSilence ? 3 : 1);
    EXPECT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, sent));
    loop.Settle();
    EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), sent);
    EXPECT_FALSE(Phone()->IsRegistered());
    return before;
  }

  static constexpr std::string_view kDisabled =
      "Registration procedure failed. Gatekeeper usage disabled.";
};

TEST_F(GatekeeperAwayTest, WithKeepTryingThePhoneRenewsAtTheReRegistrationInterval) {
  const size_t before = LoseTheGatekeeper(kReRegKeepTrying);
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered"));
  EXPECT_TRUE(GetOptions().UseGatekeeper);
  // The third RRQ went unanswered at 9 s, and the interval counts from there.
  loop.Advance(29000 - 15000 - 1);
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), before + 3);
  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kConfirm);
  loop.Advance(1);
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, before + 4));
  EXPECT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered"));
}

// An interval longer than a timer can run is as long as one can: in milliseconds it would wrap.
TEST_F(GatekeeperAwayTest, AnIntervalBeyondTheLongestTimerWaitsAsLongAsOne) {
  const size_t before = LoseTheGatekeeper(kReRegKeepTrying, Reaction::kSilence, 4'294'968);
  EXPECT_THAT(logText, HasSubstr("Will try again in 2147483 second(s)"));
  loop.Advance(60000);
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), before + 3);
}

// The user's own start of a registration ends the renewal: it is a first registration, whose
// failure disables the gatekeeper, and the renewal's timer does not start another.
TEST_F(GatekeeperAwayTest, TheUsersRegistrationEndsTheRenewal) {
  const size_t before = LoseTheGatekeeper(kReRegKeepTrying);
  ASSERT_TRUE(Phone()->StartRegistration());
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, before + 4));
  loop.Advance(15000);
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered", kDisabled));
  EXPECT_FALSE(GetOptions().UseGatekeeper);
  loop.Advance(60000);
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), before + 6);
}

TEST_F(GatekeeperAwayTest, WithContinueUnregisteredNoRRQFollows) {
  const size_t before = LoseTheGatekeeper(kReRegContinueUnregistered);
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered", kDisabled));
  EXPECT_FALSE(GetOptions().UseGatekeeper);
  loop.Advance(60000);
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), before + 3);
}

// As a re-registration that the gatekeeper rejects: one that answers is not asked again.
TEST_F(GatekeeperAwayTest, WithKeepTryingARefusedRenewalDisablesTheGatekeeper) {
  const size_t before = LoseTheGatekeeper(kReRegKeepTrying, Reaction::kReject);
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered", kDisabled));
  EXPECT_FALSE(GetOptions().UseGatekeeper);
  loop.Advance(60000);
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), before + 1);
}

TEST_F(GatekeeperAwayTest, AFirstRegistrationThatFailsDisablesTheGatekeeperWhateverTheChoice) {
  GetOptions().ReRegFailAction = kReRegKeepTrying;
  GetOptions().UseRegTTL = true;
  GetOptions().RegTTL = 20;
  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kSilence);
  Start();
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest));
  loop.Advance(15000);
  EXPECT_THAT(Phone().messages, ElementsAre(kDisabled));
  EXPECT_FALSE(GetOptions().UseGatekeeper);
  EXPECT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, 3)) << "as many RRQs as for a renewal";
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), 3u);
  loop.Advance(60000);
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), 3u);
}

// A gatekeeper's host with several addresses sends its own requests from the one that faces the
// phone. The unregistration is confirmed there, and the phone registers again where it did before.
// The answer to an information request goes to the gatekeeper's own address instead: it tells the
// endpoint identifier, which a stranger must not learn.
TEST_F(GatekeeperServicesTest, TheGatekeepersOtherAddressIsAnsweredWhenItAsks) {
  StartRegistered();
  gatekeeper.AskFromSecondAddress();
  gatekeeper.SendIRQ(77);
  ASSERT_TRUE(gatekeeper.WaitFor(kInfoRequestResponse));
  EXPECT_EQ(gatekeeper.Last(kInfoRequestResponse).receiver, gatekeeper.GetAddress());

  gatekeeper.Unregister(2);
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, 2));
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  EXPECT_EQ(gatekeeper.Last(kUnregistrationConfirm).receiver, gatekeeper.GetSecondAddress());
  EXPECT_EQ(gatekeeper.Last(kRegistrationRequest).receiver, gatekeeper.GetAddress());
  EXPECT_THAT(Phone().messages, ElementsAre("Unregistered"));
}

// From another address than the gatekeeper's, a request for another endpoint or for none changes
// nothing and is not answered. One that names the phone ends its call.
TEST_F(GatekeeperServicesTest, AStrangersRequestsAreIgnored) {
  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
  StartRegistered();
  const ProtocolId call = Phone()->Dial("H323:GK:E164:1");
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest));
  const test::ScriptedGatekeeper::Received& admission = gatekeeper.Last(kAdmissionRequest);
  const IPAddressPort phone = admission.sender;
  const ASN1View conference = admission.GetBody()["conferenceID"];
  const Bytes strangersDRQ = test::WithRASComponent(
      test::RecordedRASMessage("gk-drop.01.disengageRequest", 5), "conferenceID", conference);
  const Bytes anonymousURQ = test::WithRASComponent(
      test::RecordedRASMessage("gk-drop.02.unregistrationRequest", 6), "endpointIdentifier", {});
  gatekeeper.SendFromSecondAddress(strangersDRQ, phone);
  gatekeeper.SendFromSecondAddress(anonymousURQ, phone);
  gatekeeper.SendIRQ(7);
  ASSERT_TRUE(gatekeeper.WaitFor(kInfoRequestResponse));
  loop.Settle();
  EXPECT_TRUE(Protocol::FindById(call));
  EXPECT_TRUE(Phone()->IsRegistered());
  EXPECT_EQ(gatekeeper.GetReceived().size(), 3) << "the RRQ, the ARQ and the IRR";

  gatekeeper.DropCall(admission, 8);
  EXPECT_EQ(AwaitEnd(call).code, static_cast<int32_t>(H323CallEndReason::kDroppedByGatekeeper));
  ASSERT_TRUE(gatekeeper.WaitFor(kDisengageConfirm));
  EXPECT_EQ(gatekeeper.Last(kDisengageConfirm).receiver, gatekeeper.GetSecondAddress());
}

TEST_F(GatekeeperServicesTest, ACallerTheGatekeeperForgotRegistersAgainBeforeTheNextCall) {
  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kForgetCaller);
  Start();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  const ProtocolId refused = Phone()->Dial("H323:GK:E164:1");
  EXPECT_EQ(AwaitEnd(refused).text, "Failed to get admission from the Gatekeeper");
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest, 2));
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));

  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
  const ProtocolId next = Phone()->Dial("H323:GK:E164:1");
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest, 2));
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), 2);
  EXPECT_TRUE(Phone()->Hangup(next));
  AwaitEnd(next);
}

TEST_F(GatekeeperServicesTest, TheGatekeeperEndsACallAndIsConfirmed) {
  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
  Start();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  const ProtocolId call = Phone()->Dial("H323:GK:E164:1");
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest));
  gatekeeper.DropCall(gatekeeper.Last(kAdmissionRequest), 5);
  EXPECT_EQ(AwaitEnd(call).code, static_cast<int32_t>(H323CallEndReason::kDroppedByGatekeeper));
  // A call that has gone is confirmed as well.
  gatekeeper.DropCall(gatekeeper.Last(kAdmissionRequest), 6);
  ASSERT_TRUE(gatekeeper.WaitFor(kDisengageConfirm, 2));
  loop.Settle();
  EXPECT_EQ(gatekeeper.Count(kDisengageRequest), 0);

  std::vector<Bytes> confirms;
  for (const auto& received : gatekeeper.GetReceived()) {
    if (GetRASMessageType(received.message) == kDisengageConfirm) {
      confirms.push_back(received.octets);
    }
  }
  const test::CaptureFile judged = test::JudgeWithTshark(test::H323Layer::kRAS, confirms);
  EXPECT_THAT(
      judged.Values("h225.disengageConfirm_element && !_ws.malformed", "h225.requestSeqNum"),
      ElementsAre("5", "6"));
}

// The request names its call by conference and reference; the phone's other calls go on.
TEST_F(GatekeeperServicesTest, TheGatekeeperEndsOnlyTheCallItNamesAndOnlyWhileRegistered) {
  gatekeeper.SetReaction(kAdmissionRequest, Reaction::kSilence);
  Start();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  const ProtocolId kept = Phone()->Dial("H323:GK:E164:1");
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest));
  const auto& keptAdmission = gatekeeper.Last(kAdmissionRequest);  // the list is a deque
  const ProtocolId dropped = Phone()->Dial("H323:GK:E164:2");
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest, 2));
  gatekeeper.DropCall(gatekeeper.Last(kAdmissionRequest), 5);
  EXPECT_EQ(AwaitEnd(dropped).code, static_cast<int32_t>(H323CallEndReason::kDroppedByGatekeeper));
  loop.Settle();
  EXPECT_TRUE(Protocol::FindById(kept));

  ASSERT_TRUE(Phone()->Unregister());
  ASSERT_TRUE(gatekeeper.WaitFor(kUnregistrationRequest));
  ASSERT_TRUE(loop.RunUntil([&] { return !Phone()->IsRegistered(); }));
  gatekeeper.DropCall(keptAdmission, 6);
  ASSERT_TRUE(gatekeeper.WaitFor(kDisengageReject));
  loop.Settle();
  EXPECT_TRUE(Protocol::FindById(kept));
  const test::CaptureFile judged =
      test::JudgeWithTshark(test::H323Layer::kRAS, {gatekeeper.Last(kDisengageReject).octets});
  EXPECT_THAT(judged.Fields("h225.disengageReject_element && !_ws.malformed",
                            {"h225.requestSeqNum", "h225.rejectReason"}),
              ElementsAre(ElementsAre("6", "0")));
  EXPECT_TRUE(Phone()->Hangup(kept));
  AwaitEnd(kept);
}

// A gatekeeper that routes the call signalling may leave H.245 between the endpoints: it passes the
// phone's h245Address on to the caller, which connects from its own host. The gatekeeper's host may
// send the SETUP from another of its addresses than the one that the phone registered with. The
// phone takes the caller's connection when the SETUP came from the gatekeeper's address, or when
// the gatekeeper confirmed the answer as a call that it routes; otherwise only the SETUP's sender
// may connect.
TEST_F(GatekeeperServicesTest, TheCallerOfARoutedCallOpensH245FromItsOwnHost) {
  StartRegistered();
  const IPAddressPort gatekeepersOwn{};
  const IPAddressPort gatekeepersSecond{INADDR_LOOPBACK + 1, 0};
  const IPAddressPort callerHost{INADDR_LOOPBACK + 2, 0};
  const struct {
    const char* trace;
    IPAddressPort setupFrom;
    Reaction admission;
    bool taken;
  } kCases[] = {
      {"from the gatekeeper's address", gatekeepersOwn, Reaction::kConfirm, true},
      {"from its second address, confirmed as routed", gatekeepersSecond, Reaction::kConfirmRouted,
       true},
      {"from elsewhere, confirmed as direct", gatekeepersSecond, Reaction::kConfirm, false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.trace);
    gatekeeper.SetReaction(kAdmissionRequest, row.admission);
    test::ScriptedPeer caller;
    const ProtocolId call = AnswerRoutedCall(caller, row.setupFrom);
    caller.control.Connect(GetH245Address(), callerHost);
    if (row.taken) {
      caller.StartUp(MasterSlaveStatus::kSlave);
      ASSERT_TRUE(AwaitOperational(call));
      EXPECT_TRUE(FindH323Call(call)->GetRemoteCapabilities());
      EXPECT_TRUE(Phone()->Hangup(call));
      caller.FollowShutdown();
    } else {
      EXPECT_FALSE(caller.control.Receive()) << "the phone closes the connection";
      EXPECT_THAT(logText, HasSubstr("Refused connection from 127.0.0.3"));
      EXPECT_THAT(logText, HasSubstr("only 127.0.0.2 may connect"));
      EXPECT_EQ(FindH323Call(call)->GetState(), ProtocolH323CallState::kAcceptingCall);
      EXPECT_TRUE(Phone()->Hangup(call));
    }
    caller.ExpectQ931(kQ931ReleaseComplete);
    EXPECT_EQ(AwaitEnd(call).code, static_cast<int32_t>(H323CallEndReason::kNormal));
  }
}

// The gatekeeper names the called phone's call by the 15 bits of its reference, which its SETUP
// gave, where the phone's own requests set the flag. Only its conference and its reference end it.
TEST_F(GatekeeperServicesTest, TheGatekeeperEndsACalledCallNamedWithoutTheFlag) {
  StartRegistered();
  test::ScriptedPeer caller;
  const ProtocolId call = AnswerRoutedCall(caller);
  ASSERT_TRUE(gatekeeper.WaitFor(kAdmissionRequest));
  const test::ScriptedGatekeeper::Received& admission = gatekeeper.Last(kAdmissionRequest);
  const ASN1View conference = admission.GetBody()["conferenceID"];
  const uint32_t reference = admission.GetBody()["callReferenceValue"].GetInteger().value();
  ASSERT_EQ(reference, 4760 | kCallReferenceFlag);
  ASN1ValuePtr otherConference = conference.Clone();
  Bytes octets = conference.GetOctets();
  octets.back() ^= 1;
  ASN1Slot(otherConference.get()) = ByteView(octets);

  gatekeeper.DropCall(admission.sender, 4761, conference, 5);
  gatekeeper.DropCall(admission.sender, 4760, ASN1View(otherConference), 6);
  ASSERT_TRUE(gatekeeper.WaitFor(kDisengageConfirm, 2));
  loop.Settle();
  EXPECT_TRUE(Protocol::FindById(call));

  gatekeeper.DropCall(admission.sender, 4760, conference, 7);
  EXPECT_EQ(AwaitEnd(call).code, static_cast<int32_t>(H323CallEndReason::kDroppedByGatekeeper));
  EXPECT_EQ(gatekeeper.Count(kDisengageRequest), 0);
}

// A routing gatekeeper forgets a call on the phone's disengage request, and passes on nothing of it
// that comes later: the peer would not hear of the end. Both of the phone's calls are hung up, the
// one that it placed while it rings, and the one that it answered once it is operational.
TEST_F(GatekeeperServicesTest, ReleaseCompleteLeavesBeforeTheDisengageRequest) {
  const IPAddressPort calleeAddress{INADDR_LOOPBACK, kCallSignallingPort + 1};
  test::ScriptedPeer callee;
  callee.signalling.Listen(calleeAddress);
  gatekeeper.Route("E:1002", calleeAddress);
  StartRegistered();
  test::Capture capture;
  const ProtocolId placed = Phone()->Dial("H323:GK:E164:1002");
  callee.ExpectQ931(kQ931Setup);
  EXPECT_TRUE(Phone()->Hangup(placed));
  callee.ExpectQ931(kQ931ReleaseComplete);
  AwaitEnd(placed);

  test::ScriptedPeer caller;
  const ProtocolId answered = AnswerRoutedCall(caller);
  caller.control.Connect(GetH245Address());
  caller.StartUp(MasterSlaveStatus::kSlave);
  ASSERT_TRUE(AwaitOperational(answered));
  EXPECT_TRUE(Phone()->Hangup(answered));
  caller.FollowShutdown();
  caller.ExpectQ931(kQ931ReleaseComplete);
  AwaitEnd(answered);
  ASSERT_TRUE(gatekeeper.WaitFor(kDisengageRequest, 2));
  EXPECT_THAT(capture.Stop().Values("q931.message_type == 0x5a || h225.disengageRequest_element",
                                    "h225.RasMessage"),
              ElementsAre("", "15", "", "15"));
}

TEST_F(GatekeeperServicesTest, ReregistrationOptionsHoldFromTheStart) {
  GetOptions().UseRegTTL = true;
  GetOptions().RegTTL = 60;
  Start();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kSilence);
  loop.Advance(119000);
  EXPECT_THAT(Phone().messages,
              ElementsAre("Reregistration procedure failed. Gatekeeper usage disabled."));
  EXPECT_FALSE(Phone()->IsRegistered());
}

}  // namespace
}  // namespace velafon
