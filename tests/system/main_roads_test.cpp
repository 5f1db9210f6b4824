// Two real phones reach each other by every road that leads through a third party. The direct ones
// are in two_phones_test.cpp.

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/gateways/gateway_profile.h"
#include "app/main_window/control_ids.h"
#include "app/main_window/dlg_incoming_call.h"
#include "asn1/built_in_modules.h"
#include "h323/alias_address.h"
#include "tests/directory/support/slapd.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/sip/support/kamailio.h"
#include "tests/sip/support/sipp.h"
#include "tests/support/core_services.h"
#include "tests/support/scratch_files.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

// Two phones, Ann's on the servers' host and Bob's on a host of his own, call each other through a
// SIP proxy, a gatekeeper, a directory, a list of gateways and a hand-off from the command line.
// Each test of the fixture starts the servers it needs, writes them into the phones' options,
// starts the phones, waits until the servers know them and only then dials. A call counts as made
// when each room hears the other's voice, which is why the two voices differ. The tests at the end
// set one phone against a proxy that forks.
constexpr int kAnnsVoice = 440;
constexpr int kBobsVoice = 700;
constexpr char kAnnsHost[] = "192.0.2.1";

const Target kRow{.id = IDC_RESPONDENTS, .kind = "Row"};
const Target kRinging{.id = CDlgIncomingCall::kCaller, .window = "Velafon - Incoming Call"};

/// Both phones answer by themselves. The servers run on Ann's host.
class MainRoads : public testing::Test, protected CoreServices {
 protected:
  MainRoads() {
    LoadBuiltInASN1Modules();
    annsRoom.Speak(kAnnsVoice);
    bobsRoom.Speak(kBobsVoice);
    // The options are written before either phone starts. Without AutoAcceptCalls the calls would
    // just ring, as no test here clicks to answer.
    for (const PhoneProgram* phone : {&ann, &bob}) {
      phone->Configure([](Options& options) { options.AutoAcceptCalls = true; });
    }
  }

  static void UseProxy(const PhoneProgram& phone, const Kamailio& proxy, const char* user,
                       bool tcp) {
    // ConfigurePhone() works on the options of the test's own process, so the phone's options are
    // lent to it: copied in, changed there and copied back. The copy in replaces what the phone
    // before left, so nothing of Ann's settings gets into Bob's.
    phone.Configure([&](Options& options) {
      GetOptions() = options;
      proxy.ConfigurePhone(tcp, user);
      options = GetOptions();
    });
  }

  static void UseGatekeeper(const PhoneProgram& phone, const char* number) {
    phone.Configure([&](Options& options) {
      // The number is the alias under which the phone registers: "1001" here is what the tests
      // then look for as "E:1001" at the gatekeeper.
      options.UseGatekeeper = options.UseGatekeeperPhone = true;
      options.GatekeeperAddress.Parse(kAnnsHost, 0);
      options.GatekeeperPhone = number;
    });
  }

  static void UseDirectory(const PhoneProgram& phone, const char* email) {
    phone.Configure([&](Options& options) {
      options.UseILS = true;
      options.ServerAddress = kAnnsHost;
      options.Email = email;
    });
  }

  void Start() {
    ann.Launch({});
    bob.Start();
    ASSERT_TRUE(ann.Shows(kMainWindow));
  }

  static bool AwaitRequest(ILSServer& directory, std::string_view operation) {
    return WaitUntil([&] {
      return std::ranges::any_of(directory.TakeRequests(), [&](const std::string& request) {
        return request.starts_with(operation);
      });
    });
  }

  void ExpectSoundBothWays() {
    EXPECT_TRUE(bobsRoom.Hears(kAnnsVoice));
    EXPECT_TRUE(annsRoom.Hears(kBobsVoice));
  }

  void Converse(PhoneProgram& caller, const std::string& address) {
    // Puts the address into every failure message below, as a test holds several conversations
    // through the same lines.
    SCOPED_TRACE(address);
    caller.Dial(address);
    ExpectSoundBothWays();
    // The caller hangs up, and both phones must lose their row. So the next conversation starts
    // with no call left that could pass for the new one.
    caller.Click({.id = IDC_HANGUP, .enabled = true});
    EXPECT_TRUE(ann.DoesNotShow(kRow));
    EXPECT_TRUE(bob.DoesNotShow(kRow));
  }

  TestHost bobsHost;
  // Before the phones, which leave their servers as they end.
  std::optional<Kamailio> proxy;
  // Optional, because each test starts only the servers that its road needs.
  std::optional<ScriptedGatekeeper> gatekeeper;
  std::optional<ILSServer> directory;
  // The phones are given pointers to the rooms and to Bob's host, so these are declared first and
  // outlive them.
  SoundRoom annsRoom;
  SoundRoom bobsRoom;
  PhoneProgram ann{{.room = &annsRoom}};
  PhoneProgram bob{{.host = &bobsHost, .room = &bobsRoom}};
};

TEST_F(MainRoads, ThroughAProxy) {
  proxy.emplace(KamailioSetup{.address = kAnnsHost});
  // One phone registers over UDP and the other over TCP, so that the proxy has to carry each call
  // from one transport to the other, once in each direction.
  UseProxy(ann, *proxy, "ann", /*tcp=*/false);
  UseProxy(bob, *proxy, "bob", /*tcp=*/true);
  Start();
  // The proxy can find a user only by a binding, so a call dialled before both are bound would
  // fail.
  ASSERT_TRUE(WaitUntil([&] { return proxy->Count("bound ann") && proxy->Count("bound bob"); }));
  Converse(ann, "sip:bob@example.org");
  Converse(bob, "sip:ann@example.org");
}

TEST_F(MainRoads, ThroughAGatekeeper) {
  gatekeeper.emplace();
  UseGatekeeper(ann, "1001");
  UseGatekeeper(bob, "1002");
  Start();
  ASSERT_TRUE(
      WaitUntil([&] { return gatekeeper->Knows("E:1001") && gatekeeper->Knows("E:1002"); }));
  Converse(ann, "H323:GK:E164:1002");
  Converse(bob, "H323:GK:E164:1001");
  // Each end of a call reports its end to the gatekeeper: two calls with two ends each make four
  // requests.
  EXPECT_TRUE(gatekeeper->WaitFor(RASMessageType::kDisengageRequest, 4));
}

// A gatekeeper that shuts down ends the registrations, and takes them again when it is back.
TEST_F(MainRoads, AGatekeepersUnregistrationIsConfirmedAndTheRegistrationMadeAgain) {
  gatekeeper.emplace();
  UseGatekeeper(ann, "1001");
  UseGatekeeper(bob, "1002");
  Start();
  ASSERT_TRUE(
      WaitUntil([&] { return gatekeeper->Knows("E:1001") && gatekeeper->Knows("E:1002"); }));
  // Picks Ann's registration out of those received by its alias, since Bob's has "E:1002". Its
  // sender is the address to which the gatekeeper's own request must go.
  const auto anns = std::ranges::find_if(gatekeeper->GetReceived(), [](const auto& received) {
    return GetAliasStrings(received.GetBody()["terminalAlias"]).strings ==
           std::vector<std::string>{"E:1001"};
  });
  ASSERT_NE(anns, gatekeeper->GetReceived().end());
  gatekeeper->Send(RecordedRASMessage("gk-drop.02.unregistrationRequest", 2), anns->sender);
  ann.AnswerBox("Unregistered");
  // The first registrations of Ann and Bob make two, so the third is the one Ann makes again.
  ASSERT_TRUE(gatekeeper->WaitFor(RASMessageType::kRegistrationRequest, 3));
  EXPECT_EQ(gatekeeper->Count(RASMessageType::kUnregistrationConfirm), 1);
  Converse(ann, "H323:GK:E164:1002");
}

TEST_F(MainRoads, ByHuntingThroughTheDirectoryAndByHandOff) {
  directory.emplace();
  UseDirectory(bob, "bob@example.org");
  Start();
  // Bob's entry must have reached the directory before Ann looks him up in it.
  ASSERT_TRUE(AwaitRequest(*directory, "MODIFY"));
  Converse(ann, "ILS:bob@example.org:localhost");

  CGatewayProfile profile;
  // Both records name Bob's host, the first with port 9 and the second without a port. The hunt
  // has to get past the first to reach Bob's phone.
  profile.Records() = {CGatewayRecord("192.0.2.2", 9), CGatewayRecord("192.0.2.2")};
  ASSERT_TRUE(profile.Save(NewScratchPath("office.gwp")));
  Converse(ann, "H323:GWHUNT:555:" + profile.GetName());

  // A second start of Ann's program ends with 0 at once, and the call is then made by the phone
  // that runs already, in whose room the sound is checked.
  EXPECT_EQ(ann.RunAgain({"-callto", "callto:192.0.2.2"}).status, 0);
  ExpectSoundBothWays();
}

TEST_F(MainRoads, ExitLeavesTheCallAndAllThreeServers) {
  proxy.emplace(KamailioSetup{.address = kAnnsHost});
  gatekeeper.emplace();
  directory.emplace();
  UseProxy(bob, *proxy, "bob", /*tcp=*/true);
  UseGatekeeper(bob, "1002");
  UseDirectory(bob, "bob@example.org");
  Start();
  ASSERT_TRUE(AwaitRequest(*directory, "SEARCH"));
  ASSERT_TRUE(WaitUntil([&] { return proxy->Count("bound bob") && gatekeeper->Knows("E:1002"); }));
  // Bob may have been unbound once already while he registered, so the exit is measured from this
  // count and not from zero.
  const int unbound = proxy->Count("unbound bob");
  ann.Dial("H323:IP:192.0.2.2");
  ExpectSoundBothWays();

  bob.Click({.id = IDC_EXIT});
  bob.AnswerBox("You are currently in a conversation.", "Yes");
  // The counts are read after the process has ended, when Bob has sent all that he will send.
  EXPECT_EQ(bob.Process().WaitForExit(), 0);
  EXPECT_TRUE(ann.DoesNotShow(kRow));
  EXPECT_GT(proxy->Count("unbound bob"), unbound);
  EXPECT_GE(gatekeeper->Count(RASMessageType::kDisengageRequest), 1);
  EXPECT_GE(gatekeeper->Count(RASMessageType::kUnregistrationRequest), 1);
  EXPECT_TRUE(AwaitRequest(*directory, "DELETE"));
}

// Kamailio forks a call to ten contacts that are all this phone: it rings once, and the caller's
// CANCEL ends the ring with 487, not with a loop.
TEST(ForkingProxy, CallToTenContactsRingsOnceAndIsCancelled) {
  const Kamailio proxy({.forks = 10});
  PhoneProgram phone;
  phone.Start();
  // The pause keeps the phone ringing while the checks below look at it. Both last answers carry
  // CSeq number 1, so the method tells them apart: 200 is for the CANCEL itself, 487 for the
  // INVITE that it ended.
  Sipp caller(SippScenario()
                  .Invite()
                  .Expect("100")
                  .Expect("180")
                  .Pause(3000)
                  .Cancel()
                  .Expect("200", "CSeq: 1 CANCEL")
                  .Expect("487", "CSeq: 1 INVITE")
                  .AckFailure(),
              {.user = "forked", .target = proxy.GetAddress()});
  ASSERT_TRUE(phone.Shows(kRinging));
  // Shows() would be content with several windows, so they are counted: ten branches, one ring.
  EXPECT_EQ(phone.FindAll(kRinging).size(), 1U);
  EXPECT_TRUE(caller.Succeeds());
  EXPECT_TRUE(phone.DoesNotShow(kRinging));
}

// A hunt through nine contacts of the phone, a second each, ends for the caller as nobody answered
// (or with the refusal that the last contact met while the one before still rang), never a loop.
TEST(ForkingProxy, HuntThroughNineContactsEndsUnanswered) {
  const Kamailio proxy({.forks = 9, .serial = true});
  PhoneProgram phone;
  phone.Start();
  Sipp caller(SippScenario().UnansweredHunt(), {.user = "forked", .target = proxy.GetAddress()});
  ASSERT_TRUE(phone.Shows(kRinging));
  EXPECT_TRUE(caller.Succeeds());
  EXPECT_TRUE(phone.DoesNotShow(kRinging));
}

}  // namespace
}  // namespace velafon::test
