/*
 * Takes away something the running program relies on in the middle of its work (the other phone,
 * the SIP proxy, the gatekeeper or the sound server) and expects the program to recover. Each test
 * brings up a call, lets that party vanish, clears the window through ExpectUsable and completes
 * further calls. The far phone lives in an inner scope, and the proxy and gatekeeper in an
 * optional, so that the test decides when they are destroyed.
 */
#include <utility>

#include "app/main_window/control_ids.h"
#include "asn1/built_in_modules.h"
#include "tests/callcontrol/support/far_phone.h"
#include "tests/endurance/endurance.h"
#include "tests/h323/ras/support/scripted_gatekeeper.h"
#include "tests/sip/support/kamailio.h"
#include "tests/sip/support/sipp.h"
#include "tests/support/process_figures.h"

namespace velafon::test {
namespace {

const Target kRow{.id = IDC_RESPONDENTS, .kind = "Row"};
const Target kTalkingRow{.id = IDC_RESPONDENTS, .containing = "|*|*", .kind = "Row"};

struct VanishingPeer : Endurance {
  /// Does what a user would: hangs up what is left and closes the boxes.
  void ExpectUsable() {
    // Each poll takes at most one action and then looks again, so several boxes or calls are
    // cleared over several polls. A box is closed before a call is hung up.
    EXPECT_TRUE(Await([this] {
      if (!program.FindAll({.text = "OK"}).empty()) {
        program.Click({.text = "OK"});
      } else if (!program.FindAll({.id = IDC_HANGUP, .enabled = true}).empty()) {
        program.Key(kMainWindow, "Escape");
      }
      return program.FindAll(kRow).empty() && program.FindAll({.text = "OK"}).empty();
    }));
  }
};

TEST_F(VanishingPeer, TheOtherPhone) {
  const TestHost third("198.51.100.1", "198.51.100.2");
  OutputOf({"sysctl", "-w", "net.ipv4.ip_forward=1"});
  Start();
  for (const char* address : {"H323:IP:198.51.100.2", "sip:198.51.100.2"}) {
    {
      // Destroyed at the end of this block with the call still up, so ExpectUsable meets a call
      // whose peer is gone.
      FarPhone doomed(third, Options());
      Dial(address);
      ASSERT_TRUE(doomed.Says("incoming"));
      doomed.Tell("accept");
      ASSERT_TRUE(program.Shows(kTalkingRow));
    }
    ExpectUsable();
    ExpectCallsOfBothKindsBothWays();
  }
}

TEST_F(VanishingPeer, TheProxy) {
  const KamailioSetup setup{.address = "192.0.2.1", .sippURL = "sip:sipp@192.0.2.1:5070"};
  std::optional<Kamailio> proxy(setup);
  program.Configure([&](Options& options) {
    // ConfigurePhone takes no options and works on the global ones, which here serve the partners.
    // So the program's options are swapped in for that call, then taken out again as the partners'
    // are put back.
    const Options partners = std::exchange(GetOptions(), options);
    proxy->ConfigurePhone(/*tcp=*/true);
    options = std::exchange(GetOptions(), partners);
  });
  Start();
  ASSERT_TRUE(Await([&] { return proxy->Count("bound alice") > 0; }));
  room.Speak(kVoice);
  for (int call = 0; call < 2; ++call) {
    const Sipp echo(SippScenario().Answer().ExpectBye(), {.address = "192.0.2.1"});
    Dial("sip:sipp@example.org");
    ASSERT_TRUE(room.Hears(kVoice));
    proxy.reset();
    // The voice must still come back without the proxy, so the sound of a call may not depend on
    // it.
    EXPECT_TRUE(room.Hears(kVoice));
    ExpectUsable();
    EXPECT_TRUE(Complete(CallPartner(kH323)));
    // The second turn dials through this new proxy, without the program having been restarted.
    proxy.emplace(setup);
  }
}

TEST_F(VanishingPeer, TheGatekeeper) {
  LoadBuiltInASN1Modules();
  std::optional<ScriptedGatekeeper> gatekeeper(std::in_place);
  program.Configure([](Options& options) {
    options.UseGatekeeper = options.UseGatekeeperPhone = true;
    options.GatekeeperAddress.Parse("192.0.2.1", 0);
    options.GatekeeperPhone = "1002";
  });
  Start();
  const ProtocolId call = CallPartner({.toPartner = "H323:GK:IP:192.0.2.1"});
  ASSERT_TRUE(program.Shows(kTalkingRow));
  gatekeeper.reset();
  // A call that the gatekeeper helped to set up must outlive it.
  EXPECT_TRUE(Complete(call));
  ExpectUsable();
  // Only SIP is tried while the gatekeeper is gone; H.323 calls wait until it is back.
  EXPECT_TRUE(Complete(CallProgram(kSIP)));
  gatekeeper.emplace();
  ExpectCallsOfBothKindsBothWays();
  EXPECT_EQ(program.Process().Stop(), 0);
}

TEST_F(VanishingPeer, TheSoundServer) {
  Start();
  const ProtocolId call = CallProgram(kH323);
  ASSERT_TRUE(program.Shows(kTalkingRow));
  room.Vanish();
  // Catches a program that spins on the lost sound server instead of idling.
  EXPECT_LT(MeasureLoad(Program(), std::chrono::seconds(2)), 10);
  EXPECT_TRUE(Complete(call));
  ExpectUsable();
  ExpectCallsOfBothKindsBothWays();
}

}  // namespace
}  // namespace velafon::test
