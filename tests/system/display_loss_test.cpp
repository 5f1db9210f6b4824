#include <filesystem>

#include <gmock/gmock.h>

#include "app/main_window/control_ids.h"
#include "app/main_window/window_state.h"
#include "platform/folders.h"
#include "tests/sip/support/sipp.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

const Target kRow{.id = IDC_RESPONDENTS, .kind = "Row"};

// As when the ssh connection that carries the display drops, or the display server restarts.
TEST(DisplayLoss, EndsTheCallsAndKeepsWhatTheWindowKeeps) {
  Sipp sipPeer(SippScenario().Answer().ExpectBye());
  const TestHost host;
  PhoneProgram h323Peer({.host = &host});
  h323Peer.Configure([](Options& options) { options.AutoAcceptCalls = true; });
  h323Peer.Start();
  PhoneProgram phone;
  phone.Start();
  phone.Dial(sipPeer.GetURL());
  phone.Dial(host.GetAddress());
  ASSERT_TRUE(WaitUntil(
      [&] { return phone.FindAll({.containing = "Operational", .kind = "Row"}).size() == 2; }));
  ASSERT_TRUE(h323Peer.Shows(kRow));

  phone.Desktop().Vanish();
  EXPECT_EQ(phone.Process().WaitForExit(), 1);
  EXPECT_THAT(phone.Process().GetErrors(), HasSubstr("The X11 connection broke"));
  EXPECT_THAT(phone.Process().GetErrors(), Not(HasSubstr("Sanitizer")));
  EXPECT_TRUE(sipPeer.Succeeds()) << "The BYE came";
  EXPECT_TRUE(h323Peer.DoesNotShow(kRow));
  EXPECT_TRUE(h323Peer.Logs("RELEASE COMPLETE received."));
  phone.InItsFolders([&] {
    EXPECT_THAT(WindowState::Load().history, IsSupersetOf({sipPeer.GetURL(), host.GetAddress()}));
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "/address_book.dat"));
  });
}

}  // namespace
}  // namespace velafon::test
