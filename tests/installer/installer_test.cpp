/*
 * Tests the setup steps at two levels. The first tests call them directly with a fake device that
 * writes waits and messages into one list, so that their order can be checked too. The others load
 * the built setup library, look up its hooks by name as an installer would, and see that a running
 * phone is asked to close.
 */
#include <dlfcn.h>

#include <set>

#include <gmock/gmock.h>

#include "installer/hooks.h"
#include "installer/setup_steps.h"
#include "platform/standalone_message_loop.h"
#include "tests/support/paths.h"
#include "tests/support/peer_program.h"
#include "tests/support/recording_phone.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Starts out as a device that passes the checks: version 3 and no library missing. A test changes
// just what it is about.
struct FakeDevice : Device {
  bool HasSystemLibrary(std::string_view path) const override { return !missing.contains(path); }
  int GetSystemMajorVersion() const override { return version; }
  void ShowMessage(std::string_view caption, std::string_view text) override {
    steps.push_back(std::string(caption) + '|' + std::string(text));
  }
  void Wait(std::chrono::milliseconds time) override {
    steps.push_back("wait " + std::to_string(time.count()));
  }

  std::set<std::string_view> missing;
  int version = 3;
  std::vector<std::string> steps;
};

std::string LibraryPath() {
  return BuildPath("libVelafonSetup.so");
}

TEST(InstallerTest, MissingLibrariesAreReportedButDoNotCancel) {
  FakeDevice device;
  device.missing = {R"(\Windows\OLECE300.dll)", R"(\Windows\MFCCE300.dll)"};
  EXPECT_TRUE(PrepareInstallation(device));
  EXPECT_THAT(
      device.steps,
      ElementsAre("wait 5000",
                  "Velafon Setup|Your device does not have \n installed 'MFCCE300.dll' file",
                  HasSubstr("'OLECE300.dll'")));
}

TEST(InstallerTest, OlderSystemCancels) {
  FakeDevice device;
  device.version = 2;
  EXPECT_FALSE(PrepareInstallation(device));
  EXPECT_THAT(device.steps,
              ElementsAre("wait 5000", "Velafon Setup|Only Windows CE 3.0 is supported!"));
}

TEST(InstallerTest, FinishingAsksForAReset) {
  FakeDevice device;
  FinishInstallation(device);
  EXPECT_EQ(device.steps.at(0),
            "Velafon Setup|To complete the installation please reset the device now.");
  EXPECT_TRUE(device.IsResetRequested());
}

TEST(InstallerTest, LibraryExportsOnlyTheThreeHooks) {
  // The listing is sorted by name and compared as a whole, so a further exported symbol fails the
  // test just as a lost one does.
  EXPECT_EQ(OutputOf({"nm", "--dynamic", "--defined-only", "--just-symbols", LibraryPath()}),
            "Install_Exit\nInstall_Init\nUninstall_Init\n");
}

class SetupLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The library is opened when the member is initialised, but a fatal assertion needs a function
    // that returns void, so the result is checked here.
    ASSERT_TRUE(library_) << dlerror();
    ASSERT_TRUE(phone_.server->Listen());
  }

  // The hook's type comes from the header and its address from the loaded library. The name must
  // be one that the library exports, as dlsym returns null otherwise.
  template <typename Hook>
  Hook* Find(const char* name) {
    return reinterpret_cast<Hook*>(dlsym(library_.get(), name));
  }

  // Declared first and so destroyed last: the library stays loaded until the phone and the loop
  // are gone.
  std::unique_ptr<void, int (*)(void*)> library_{dlopen(LibraryPath().c_str(), RTLD_NOW), dlclose};
  StandaloneMessageLoop loop_;
  RecordingPhone phone_;
};

TEST_F(SetupLibraryTest, InstallationClosesThePhoneAndPassesOnThisSystem) {
  auto* init = Find<decltype(Install_Init)>("Install_Init");
  EXPECT_EQ(CallBesideLoop([init] { return init(0, 1, 0, nullptr); }), kSetupContinue);
  EXPECT_THAT(phone_.requests, ElementsAre("close"));

  // Here the library uses its own device, whose messages go to standard error as caption, colon
  // and text.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Find<decltype(Install_Exit)>("Install_Exit")(0, nullptr, 0, 0, 0, 0, 0),
            kSetupContinue);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Velafon Setup: To complete"));
}

TEST_F(SetupLibraryTest, RemovalClosesThePhone) {
  auto* init = Find<decltype(Uninstall_Init)>("Uninstall_Init");
  EXPECT_EQ(CallBesideLoop([init] { return init(0, nullptr); }), kSetupContinue);
  EXPECT_THAT(phone_.requests, ElementsAre("close"));
}

}  // namespace
}  // namespace velafon::test
