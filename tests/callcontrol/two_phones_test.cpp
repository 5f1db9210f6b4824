/*
 * Places real calls between a phone in this process and one or two in processes and on hosts of
 * their own, over SIP, H.323, a proxy, a gatekeeper, a directory and gateways. Each side speaks a
 * pitch of its own into a sound room, so hearing the other's pitch proves that audio got through.
 * Commands go to the far phone with Tell, and Says waits for its printed reaction, which keeps
 * both sides in step. Most tests are built from CallTwice and BeCalledTwice, and several end by
 * checking that no protocols or descriptors are left over.
 */
#include <map>
#include <set>
#include <utility>

#include "app/gateways/gateway_profile.h"
#include "core/format.h"
#include "core/local_address.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/q931/message_type.h"
#include "sip/stack/sip_registration.h"
#include "tests/callcontrol/support/far_phone.h"
#include "tests/callcontrol/support/phone_test.h"
#include "tests/directory/support/slapd.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/sip/support/kamailio.h"
#include "tests/support/capture.h"
#include "tests/support/peer_program.h"
#include "tests/support/ports.h"
#include "tests/support/scratch_files.h"

namespace velafon {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The pitches must differ, so that a room that hears its own speaker is not taken for one that
// hears the other side.
constexpr int kNearPitch = 440;
constexpr int kFarPitch = 710;

/// Ann's phone runs in this process at 192.0.2.1, and Bob's in another at 192.0.2.2.
struct TwoPhonesTest : test::PhoneTest {
  TwoPhonesTest() : TwoPhonesTest(test::TestHost::Reach::kEverywhere) {}
  explicit TwoPhonesTest(test::TestHost::Reach bobReach)
      : bobHost("192.0.2.1", "192.0.2.2", bobReach) {
    GetOptions().NameFirst = "Ann";
    GetOptions().HostAddress = {GetFirstLocalAddress(), 0};
    bobOptions.NameFirst = "Bob";
    room.UseInThisProcess();
  }
  // The base class would stop the phone too late, after the rooms and hosts of this class are
  // gone.
  ~TwoPhonesTest() override { running.reset(); }

  // Bob comes first: he is ready once his registrations are made, so Ann can reach him by name as
  // soon as she runs.
  void StartBoth() {
    StartBob();
    Start();
  }

  void StartBob() {
    room.Speak(kNearPitch);
    bobRoom.Speak(kFarPitch);
    bob.emplace(bobHost, bobOptions, &bobRoom);
  }

  /// The last call that was placed once Bob's phone rings, since some calls lead to others.
  ProtocolId Ring(const std::string& address) {
    // Dial's own id may belong to a call that merely leads to the next one, as with a directory
    // lookup. Once Bob rings, the newest call is the one that reached him.
    EXPECT_NE(Phone()->Dial(address), 0);
    EXPECT_TRUE(bob->Says("incoming"));
    return Phone().created.back();
  }

  ProtocolId Connect(const std::string& address) {
    const ProtocolId call = Ring(address);
    bob->Tell("accept");
    EXPECT_TRUE(AwaitTalking(call));
    return call;
  }

  void ExpectSoundBothWays() {
    EXPECT_TRUE(room.Hears(kFarPitch));
    EXPECT_TRUE(bobRoom.Hears(kNearPitch));
  }

  /// Bob takes one call to `address`, which Ann ends, and rejects the next.
  void CallTwice(const std::string& address) {
    // The order matters: the first call must be gone on both sides before the second is placed, or
    // the "ended" lines of the two could be confused.
    SCOPED_TRACE(address);
    const ProtocolId accepted = Connect(address);
    ExpectSoundBothWays();
    EXPECT_TRUE(Phone()->Hangup(accepted));
    EXPECT_EQ(AwaitEnd(accepted).code, EndReason::kNormal);
    EXPECT_TRUE(bob->Says("ended 1"));

    const ProtocolId rejected = Ring(address);
    bob->Tell("reject");
    EXPECT_NE(AwaitEnd(rejected).code, EndReason::kNone);
    EXPECT_TRUE(bob->Says("ended"));
  }

  /// Bob calls `address` twice. Ann takes the first call, which Bob ends, and rejects the second.
  void BeCalledTwice(const std::string& address) {
    SCOPED_TRACE(address);
    for (const bool accept : {true, false}) {
      // Forgets the previous round, so that the wait below ends with the new call and not the old
      // one.
      Phone().incoming.clear();
      bob->Tell("dial " + address);
      ASSERT_TRUE(loop.RunUntil([&] { return !Phone().incoming.empty(); }));
      const ProtocolId call = Phone().incoming.back();
      // The name may be Bob's display name or the "bob" of his address, depending on the protocol.
      EXPECT_THAT(Phone()->GetSessionInfo(call)->GetDisplayName(),
                  testing::ContainsRegex("[Bb]ob"));
      if (accept) {
        ASSERT_TRUE(Phone()->Accept(call) && AwaitTalking(call));
        ExpectSoundBothWays();
        bob->Tell("hangup");
      } else {
        EXPECT_TRUE(Phone()->Reject(call));
      }
      AwaitEnd(call);
      EXPECT_TRUE(bob->Says("ended"));
    }
  }

  /// Once all timeouts have run out, the phone is as it was before its calls.
  void ExpectNothingLeft(size_t protocols, size_t descriptors) {
    // Idle SIP connections are kept for this long, so they would count as leftovers if the clock
    // were not moved past it. Fewer protocols or descriptors than before are fine, and SIZE_MAX
    // switches a check off.
    loop.Advance(GetOptions().SIPConnectionIdleTimeout);
    EXPECT_TRUE(loop.RunUntil([&] {
      return Protocol::GetLiveCount() <= protocols && test::CountOpenDescriptors() <= descriptors;
    })) << Protocol::DumpAll();
    EXPECT_THAT(Phone()->GetCallIds(), ElementsAre());
    EXPECT_EQ(GetMultimediaEngine().GetSessionCount(), 0);
  }

  static std::string SaveProfile(std::vector<CGatewayRecord> gateways) {
    const std::string path = test::NewScratchPath("gateways.gwp");
    CGatewayProfile profile;
    profile.Records() = std::move(gateways);
    EXPECT_TRUE(profile.Save(path));
    return path;
  }

  test::TestHost bobHost;
  test::SoundRoom room;
  test::SoundRoom bobRoom;
  Options bobOptions;
  // Declared last so that it is destroyed first, while its host and its room still exist. Being
  // optional, it can also be replaced by a phone on another host.
  std::optional<test::FarPhone> bob;
};

TEST_F(TwoPhonesTest, DirectSIP) {
  StartBoth();
  CallTwice("sip:bob@192.0.2.2");
  // The first round has no baseline, as it may create things that are meant to stay. The counts
  // taken after it are what the later calls must come back to.
  ExpectNothingLeft(SIZE_MAX, SIZE_MAX);
  const size_t protocols = Protocol::GetLiveCount();
  const size_t descriptors = test::CountOpenDescriptors();
  CallTwice("SIP:192.0.2.2;transport=tcp");
  BeCalledTwice("sip:ann@192.0.2.1");
  ExpectNothingLeft(protocols, descriptors);
  EXPECT_THAT(logText, testing::Not(HasSubstr("log lines a second"))) << "calls are logged whole";
  EXPECT_THAT(logText, HasSubstr("INVITE sip:bob@192.0.2.2"));
}

TEST_F(TwoPhonesTest, SIPThroughAProxy) {
  const test::Kamailio proxy({.address = "192.0.2.1"});
  // ConfigurePhone works on this process's options. They are set up for Bob first and copied, then
  // set up again for Ann; the copy also brings Ann's name along, which has to be replaced.
  proxy.ConfigurePhone(/*tcp=*/false, "bob");
  bobOptions = GetOptions();
  bobOptions.NameFirst = "Bob";
  proxy.ConfigurePhone(/*tcp=*/false, "ann");
  StartBob();
  running.emplace();
  // Each step of the loop handles one message, so the registrar's answer to the REGISTER that
  // made this true has not been read yet.
  ASSERT_TRUE(loop.RunUntil([] {
    const ISIPRegistration* registration = GetSIPRegistration();
    return registration && registration->IsRegistering();
  }));
  EXPECT_EQ(Phone()->Dial("sip:bob@example.org"), 0) << "not while registering";
  ASSERT_TRUE(loop.RunUntil([] { return GetSIPRegistration()->IsRegistered(); }));
  const size_t protocols = Protocol::GetLiveCount();
  CallTwice("sip:bob@example.org");
  BeCalledTwice("sip:ann@example.org");
  ExpectNothingLeft(protocols, SIZE_MAX);
}

TEST_F(TwoPhonesTest, DirectH323AndGateway) {
  StartBoth();
  const size_t protocols = Protocol::GetLiveCount();
  CallTwice("H323:IP:192.0.2.2");
  ExpectNothingLeft(protocols, SIZE_MAX);
  // Counted after the first calls rather than before, so that descriptors opened once and kept do
  // not fail the check.
  const size_t descriptors = test::CountOpenDescriptors();
  CallTwice("H323:GW:192.0.2.2:(555) 01-00:1720");
  BeCalledTwice("h323:ip:192.0.2.1");
  ExpectNothingLeft(protocols, descriptors);
}

TEST_F(TwoPhonesTest, H323SoundsInEveryRoleAndEitherHangsUp) {
  StartBoth();
  test::Capture capture;
  for (const bool early : {true, false}) {
    GetOptions().EarlyH245 = early;
    // Chance decides who is master.
    for (std::set<MasterSlaveStatus> roles; roles.size() < 2 && !HasFailure();) {
      const ProtocolId id = Connect("H323:IP:192.0.2.2");
      const auto* call = dynamic_cast<ProtocolH323Call*>(Protocol::FindById(id));
      ASSERT_TRUE(call);
      EXPECT_THAT(call->GetSessionInfo().program, HasSubstr("Velafon"));
      // The insertion succeeds just for a role not met before, so sound is checked once per role
      // and not on every repeated call.
      if (roles.insert(call->GetControlEntity().GetMasterSlaveStatus()).second) {
        ExpectSoundBothWays();
      }
      // The setting also decides who hangs up: Ann with early H.245, Bob without. The wording of
      // the reason below follows from that.
      early ? static_cast<void>(Phone()->Hangup(id)) : bob->Tell("hangup");
      const EndReason reason = AwaitEnd(id);
      EXPECT_EQ(reason.code, EndReason::kNormal);
      EXPECT_THAT(reason.details, HasSubstr(early ? "You have" : "Other party"));
      EXPECT_TRUE(bob->Says("ended 1 "));
    }
  }
  const test::CaptureFile packets = capture.Stop();
  EXPECT_TRUE(packets.NothingMalformed("h245.endSessionCommand"));
  // Counts traffic that should not be there: TCP data that is neither H.225 nor H.245, leaving out
  // segments with analysis flags such as retransmissions, and UDP that is neither RTP nor a
  // command to the far phone.
  EXPECT_EQ(packets.Count(Format("(tcp.len > 0 && !h225 && !h245 && !tcp.analysis.flags) || "
                                 "(udp && !rtp && udp.dstport != %u)",
                                 test::kFarPhoneControlPort)),
            0);
}

TEST_F(TwoPhonesTest, H323SendsKeysInAllThreeWaysAndIsRejected) {
  // Started without StartBob, so that neither side speaks and the key tone is alone in Bob's room.
  bob.emplace(bobHost, bobOptions, &bobRoom);
  Start();
  test::Capture capture;
  const ProtocolId call = Connect("H323:IP:192.0.2.2");
  // Sets the mode before each key, so one call can carry all the ways of sending in turn.
  const auto press = [&](int32_t mode, char key) {
    GetOptions().DTMFType = mode;
    return Phone()->SendDTMF(key);
  };
  EXPECT_TRUE(press(kDTMFQ931Keypad, '7'));
  EXPECT_TRUE(press(kDTMFH245Alphanumeric, '#'));
  EXPECT_FALSE(press(3, '1'));
  // Key 5 is the DTMF pair of 770 and 1336 Hz, and Bob's room has to hear both.
  EXPECT_TRUE(bobRoom.HearsAfter([&] { EXPECT_TRUE(press(kDTMFInBand, '5')); }, {770, 1336},
                                 std::chrono::milliseconds(60)));
  Phone()->Hangup(call);
  AwaitEnd(call);
  EXPECT_TRUE(bob->Says("ended 1 "));

  const ProtocolId rejected = Ring("H323:IP:192.0.2.2");
  bob->Tell("reject");
  const EndReason reason = AwaitEnd(rejected);
  EXPECT_EQ(reason.text, GetEndReasonText(H323CallEndReason::kAbortedByPeer));
  EXPECT_EQ(reason.details, "Reason: the called party did not accept your call");

  const test::CaptureFile packets = capture.Stop();
  EXPECT_TRUE(packets.NothingMalformed("h225"));
  // Message type 0x7b is Q.931 INFORMATION, which carries the keypad digit; the '#' must turn up
  // in H.245 instead.
  EXPECT_THAT(packets.Describe("q931.message_type == 0x7b"), HasSubstr("Keypad facility: 7"));
  EXPECT_THAT(packets.Values("h245.alphanumeric", "h245.alphanumeric"), ElementsAre("#"));
}

TEST_F(TwoPhonesTest, H323ThroughAGatekeeper) {
  // Runs from before the phones start, so that their registrations are captured as well.
  test::Capture capture;
  test::ScriptedGatekeeper gatekeeper;
  UseGatekeeper(GetOptions(), "192.0.2.1", "ann", "1001");
  UseGatekeeper(bobOptions, "192.0.2.1", "bob", "1002");
  StartBoth();
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered(); }));
  const size_t protocols = Protocol::GetLiveCount();
  for (const char* address : {"H323:GK:IP:192.0.2.2", "H323:GK:E164:1002", "H323:GK:H323ID:bob"}) {
    CallTwice(address);
  }
  BeCalledTwice("H323:GK:E164:1001");
  // Both ends of four answered calls, and the caller of four rejected ones.
  std::set<Bytes> admissions;  // Bob repeats a request whose answer is slow.
  // Three addresses called twice and one round of being called twice make four answered and four
  // rejected calls: 4 x 2 + 4 = 12 admissions. A repeated request has the same octets, so the set
  // counts it once.
  for (const auto& received : gatekeeper.GetReceived()) {
    if (GetRASMessageType(received.message) == RASMessageType::kAdmissionRequest) {
      admissions.insert(received.octets);
    }
  }
  EXPECT_EQ(admissions.size(), 12);
  // Every admission has to be given back, so the number is 12 again.
  EXPECT_TRUE(gatekeeper.WaitFor(RASMessageType::kDisengageRequest, 12));
  EXPECT_TRUE(capture.Stop().NothingMalformed("h225.disengageRequest_element"));
  ExpectNothingLeft(protocols, SIZE_MAX);
}

// The second time the gatekeeper's host asks from another of its addresses than the one that the
// phones registered with, and each phone confirms there.
TEST_F(TwoPhonesTest, TheGatekeeperEndsACallAtBothEnds) {
  test::ScriptedGatekeeper gatekeeper;
  UseGatekeeper(GetOptions(), "192.0.2.1", "ann", "1001");
  UseGatekeeper(bobOptions, "192.0.2.1", "bob", "1002");
  StartBoth();
  // Ann's own registration is not enough, since she calls Bob by a number that the gatekeeper must
  // know.
  ASSERT_TRUE(loop.RunUntil([&] { return Phone()->IsRegistered() && gatekeeper.Knows("E:1002"); }));
  uint32_t seqNum = 1;
  for (const bool fromSecondAddress : {false, true}) {
    SCOPED_TRACE(fromSecondAddress ? "from the second address" : "from the registered address");
    if (fromSecondAddress) {
      bobHost.AddLocalAddress("192.0.2.3");
      gatekeeper.AskFromSecondAddress(0xC0000203);
    }
    // Marks where this round begins, so that admissions and confirmations of the first round are
    // not looked at again.
    const size_t received = gatekeeper.GetReceived().size();
    const ProtocolId call = Connect("H323:GK:E164:1002");
    ExpectSoundBothWays();

    // One request to each end, for the call that each asked admission for.
    std::map<IPAddressPort, const test::ScriptedGatekeeper::Received*> admissions;
    for (size_t i = received; i < gatekeeper.GetReceived().size(); ++i) {
      const auto& one = gatekeeper.GetReceived()[i];
      if (GetRASMessageType(one.message) == RASMessageType::kAdmissionRequest) {
        // Keyed by sender, so a repeated request takes the place of the earlier one and two
        // entries remain. The pointers lead into the gatekeeper's list and are used before the
        // loop runs again and can add to it.
        admissions[one.sender] = &one;
      }
    }
    ASSERT_EQ(admissions.size(), 2);
    for (const auto& [sender, admission] : admissions) {
      gatekeeper.DropCall(*admission, seqNum++);
    }
    EXPECT_EQ(AwaitEnd(call).text, "Call terminated by the Gatekeeper.");
    EXPECT_TRUE(bob->Says("ended 21"));
    // Two requests go out in each round, so seqNum is 3 after the first and 5 after the second.
    // The total of confirmations to wait for is therefore 2, then 4.
    EXPECT_TRUE(gatekeeper.WaitFor(RASMessageType::kDisengageConfirm, seqNum - 1));
    const IPAddressPort asker =
        fromSecondAddress ? gatekeeper.GetSecondAddress() : gatekeeper.GetAddress();
    for (size_t i = received; i < gatekeeper.GetReceived().size(); ++i) {
      const auto& one = gatekeeper.GetReceived()[i];
      if (GetRASMessageType(one.message) == RASMessageType::kDisengageConfirm) {
        EXPECT_EQ(one.receiver, asker);
      }
    }
  }
  // A call that the gatekeeper itself ends is confirmed to it, and neither phone asks to disengage
  // on top of that.
  EXPECT_EQ(gatekeeper.Count(RASMessageType::kDisengageRequest), 0);
}

TEST_F(TwoPhonesTest, ThroughTheDirectory) {
  test::ILSServer directory;
  UseDirectory(bobOptions, "192.0.2.1", "bob@example.org");
  // Ann does not register in the directory; she needs the server just to look Bob up.
  GetOptions().ServerAddress = "localhost";
  StartBoth();
  const size_t protocols = Protocol::GetLiveCount();
  CallTwice("ILS:bob@example.org");
  // Each dialled address makes two calls, the lookup and the one it leads to. The lookup ends with
  // kNone, since it has been replaced and has not failed.
  ASSERT_EQ(Phone().created.size(), 4);
  EXPECT_EQ(AwaitEnd(Phone().created[0]).code, EndReason::kNone);
  ExpectNothingLeft(protocols, SIZE_MAX);
}

TEST_F(TwoPhonesTest, HuntingPassesBadGatewaysUntilOneAnswers) {
  test::ScriptedPeer busy;
  // Port 0 lets the system choose, and the profile below is given the port that was chosen.
  const uint32_t busyPort = busy.signalling.Listen({GetFirstLocalAddress(), 0});
  const std::string profile = SaveProfile({
      CGatewayRecord("not a host"),
      CGatewayRecord("nowhere.invalid"),
      CGatewayRecord("192.0.2.2", 9),
      CGatewayRecord("192.0.2.1", busyPort),
      CGatewayRecord("192.0.2.2"),
      CGatewayRecord("192.0.2.2", 1720, /*enabled=*/false),
      CGatewayRecord("192.0.2.2"),
      CGatewayRecord("192.0.2.2"),
  });
  StartBoth();
  const size_t protocols = Protocol::GetLiveCount();
  // The first entry makes no call. The next three fail by name lookup, refused connection and
  // RELEASE COMPLETE. Bob rejects the fifth, the sixth is disabled, he accepts the seventh, and
  // the eighth is not tried. That makes five calls.
  EXPECT_NE(Phone()->Dial("H323:GWHUNT:555:" + profile), 0);
  busy.ExpectQ931(kQ931Setup);
  busy.Say("busy.01.RELEASE_COMPLETE");
  ASSERT_TRUE(bob->Says("incoming"));
  bob->Tell("reject");
  ASSERT_TRUE(bob->Says("incoming"));
  bob->Tell("accept");
  const ProtocolId call = Phone().created.back();
  ASSERT_TRUE(AwaitTalking(call));
  ExpectSoundBothWays();
  bob->Tell("hangup");
  AwaitEnd(call);
  // Each enabled gateway up to the one that answered is tried once, in the profile's order; one
  // that cannot even be named gives no call.
  std::vector<std::string> steps;
  // The map is sorted by call id, so the reasons come out in the order of the calls as long as ids
  // grow.
  for (const auto& [id, reason] : Phone().ended) {
    steps.push_back(reason.details);
  }
  EXPECT_EQ(Phone().created.size(), 5);
  EXPECT_THAT(steps, ElementsAre(HasSubstr("to resolve gateway host name"),
                                 HasSubstr("Connection refused"), HasSubstr("does not accept"),
                                 HasSubstr("did not accept"), HasSubstr("EndSessionCommand")));
  EXPECT_THAT(Phone().messages, ElementsAre());

  // This time the address names no profile, and the one from the options is used.
  GetOptions().UseGatewayProfile = true;
  GetOptions().GatewayProfileName = profile;
  const ProtocolId givenUp = Ring("H323:GWHUNT:555");
  Phone()->Hangup(givenUp);
  AwaitEnd(givenUp);
  // When the user hangs up, the hunt must stop: no call to a further gateway may follow, and no
  // message about a failure.
  EXPECT_EQ(Phone().created.back(), givenUp);
  EXPECT_THAT(Phone().messages, ElementsAre());
  ExpectNothingLeft(protocols, SIZE_MAX);
}

TEST_F(TwoPhonesTest, ExhaustedHuntIsReportedOnce) {
  Start();
  // Bob's phone is not running. The hunt starts once with a host where no phone answers and once
  // with a name that does not resolve, and both have to end in a single message.
  for (const CGatewayRecord& first : {CGatewayRecord("192.0.2.2"), CGatewayRecord("no.invalid")}) {
    const std::string profile = SaveProfile({first, CGatewayRecord("nowhere.invalid")});
    Phone()->Dial("H323:GWHUNT:555:" + profile);
    ASSERT_TRUE(loop.RunUntil([&] { return Phone()->GetCallIds().empty(); }));
    EXPECT_THAT(
        std::exchange(Phone().messages, {}),
        ElementsAre("Failed to place a call to \"555\" using gateway profile \"" + profile + "\""));
  }
}

/// Ann's host has a second network, which holds the default route. Neither Bob's host nor Eve's,
/// on the second network, reaches beyond its own network.
struct TwoNetworksTest : TwoPhonesTest {
  TwoNetworksTest() : TwoPhonesTest(test::TestHost::Reach::kOwnNetwork) {
    // Eve's host is a member and so exists before this runs. With the default route on her
    // network, a phone that picked its local address by that route would offer Bob one he cannot
    // reach.
    test::OutputOf({"ip", "route", "add", "default", "via", eveHost.GetAddress()});
  }

  const test::TestHost eveHost{"198.51.100.1", "198.51.100.2", test::TestHost::Reach::kOwnNetwork};
};

TEST_F(TwoNetworksTest, CallsEitherWayHaveSoundOnEitherNetwork) {
  StartBoth();
  // The cast gives both pointers the same const type, without which the list has no common element
  // type.
  for (const test::TestHost* far : {&std::as_const(bobHost), &eveHost}) {
    if (far == &eveHost) {
      // Ends the phone on Bob's host and starts one with the same options and room on Eve's, so
      // the helpers below work unchanged.
      bob.emplace(eveHost, bobOptions, &bobRoom);
    }
    const std::string address = far->GetAddress();
    // Ann's address on the network she shares with that host, the one at which it can call her.
    const std::string own = far->GetLocalAddress();
    CallTwice("sip:bob@" + address);
    CallTwice("sip:" + address + ";transport=tcp");
    CallTwice("H323:IP:" + address);
    BeCalledTwice("sip:ann@" + own);
    BeCalledTwice("h323:ip:" + own);
  }
}

// The parameter is whether conference mode is on.
struct TwoCallsTest : TwoPhonesTest, testing::WithParamInterface<bool> {};

TEST_P(TwoCallsTest, SIPAndH323RunAtOnce) {
  constexpr int kThirdPitch = 1130;
  const bool conference = GetParam();
  const test::TestHost eveHost("198.51.100.1", "198.51.100.2");
  test::SoundRoom eveRoom;
  eveRoom.Speak(kThirdPitch);
  test::FarPhone eve(eveHost, Options(), &eveRoom);
  GetOptions().EnableConferenceMode = conference;
  StartBoth();

  const ProtocolId first = Connect("H323:IP:192.0.2.2");
  // Dialled directly, because Ring would wait for Bob and this call goes to Eve.
  const ProtocolId second = Phone()->Dial("sip:eve@198.51.100.2");
  ASSERT_TRUE(eve.Says("incoming"));
  eve.Tell("accept");
  ASSERT_TRUE(AwaitTalking(second));
  EXPECT_TRUE(eveRoom.Hears(kNearPitch));
  // In a conference Ann hears both others. Otherwise the new call takes the sound over, and the
  // first one stays connected but silent.
  EXPECT_TRUE(
      room.Hears(conference ? std::vector{kFarPitch, kThirdPitch} : std::vector{kThirdPitch}));
  EXPECT_EQ(test::HeadlessPhone::IsTalking(first), conference);

  Phone()->Hangup(second);
  AwaitEnd(second);
  // Brings the first call's sound back where the second had taken it. In a conference it was never
  // gone, and the request must succeed all the same.
  EXPECT_TRUE(Phone()->SetActive(first, true));
  ExpectSoundBothWays();
}

INSTANTIATE_TEST_SUITE_P(, TwoCallsTest, testing::Bool(), [](const auto& entry) {
  return entry.param ? "InConference" : "OneAtATime";
});

}  // namespace
}  // namespace velafon
