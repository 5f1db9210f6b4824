// The installer's hooks close the real program, which saves what the user left before it ends.

#include <dlfcn.h>

#include <memory>

#include <gmock/gmock.h>

#include "app/main_window/control_ids.h"
#include "app/main_window/window_state.h"
#include "installer/hooks.h"
#include "tests/support/paths.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

using testing::Contains;

// Loads the installer's library and runs its install hook, then its uninstall hook, each against a
// phone that is running. Each time the phone must end with code 0 and the address dialled just
// before must be in the history it saved. The hooks run, and the history is read, within the
// phone's own folders.
TEST(InstallerHooks, CloseTheRunningPhoneWhichSavesItsData) {
  // Declared before the phone, so the library is unloaded last; the two hooks found in it can be
  // called only while it is loaded.
  const std::unique_ptr<void, int (*)(void*)> library(
      dlopen(BuildPath("libVelafonSetup.so").c_str(), RTLD_NOW), dlclose);
  ASSERT_TRUE(library) << dlerror();
  auto* install = reinterpret_cast<decltype(Install_Init)*>(dlsym(library.get(), "Install_Init"));
  auto* uninstall =
      reinterpret_cast<decltype(Uninstall_Init)*>(dlsym(library.get(), "Uninstall_Init"));
  ASSERT_TRUE(install && uninstall);
  PhoneProgram phone;
  // With a call, closing would ask the user first.
  const auto dialAndHangUp = [&phone](const std::string& address) {
    phone.Dial(address);
    phone.Click({.id = IDC_HANGUP, .enabled = true});
    EXPECT_TRUE(phone.DoesNotShow({.id = IDC_RESPONDENTS, .kind = "Row"}));
  };
  const auto history = [&phone] {
    WindowState state;
    phone.InItsFolders([&state] { state = WindowState::Load(); });
    return state.history;
  };

  phone.Start();
  dialAndHangUp("sip:first@127.0.0.1:9");
  phone.InItsFolders([install] { EXPECT_EQ(install(0, 1, 0, nullptr), kSetupContinue); });
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
  EXPECT_THAT(history(), Contains("sip:first@127.0.0.1:9"));

  // A second address, since the first is in the history already and would prove nothing about this
  // run.
  phone.Start();
  dialAndHangUp("sip:second@127.0.0.1:9");
  phone.InItsFolders([uninstall] { EXPECT_EQ(uninstall(0, nullptr), kSetupContinue); });
  EXPECT_EQ(phone.Process().WaitForExit(), 0);
  EXPECT_THAT(history(), Contains("sip:second@127.0.0.1:9"));
}

}  // namespace
}  // namespace velafon::test
