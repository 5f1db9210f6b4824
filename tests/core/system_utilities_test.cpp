/*
 * Checks the helpers that open documents and help, find files beside the program and word system
 * errors. PATH points at a scratch directory, so that only an opener written by the test can run,
 * and the user hooks collect in shown_ what the user would see.
 */
#include "core/system_utilities.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "tests/support/sandbox.h"
#include "tests/support/scratch_files.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

class SystemUtilitiesTest : public testing::Test {
 protected:
  SystemUtilitiesTest() {
    setenv("PATH", ScratchPath("bin").c_str(), 1);
    SetUserHooks(
        {[this](std::string_view message) { shown_.emplace_back(message); },
         [this](std::string_view address) { return !shown_.emplace_back(address).empty(); }});
  }

  ~SystemUtilitiesTest() override {
    SetUserHooks({});
    setenv("PATH", path_.c_str(), 1);
  }

  // Initialized before the constructor's body replaces PATH, so the destructor can put the old
  // value back.
  const std::string path_ = std::getenv("PATH");
  std::vector<std::string> shown_;
};

TEST_F(SystemUtilitiesTest, ShellOpenPassesOneArgumentOrTellsTheUser) {
  EXPECT_FALSE(ShellOpen("a.txt"));
  EXPECT_THAT(shown_, ElementsAre("Error! Shell command failed:\n\"open a.txt\""));

  const std::string opener = ScratchPath("bin/xdg-open");
  WriteTestFile(opener, "#!/bin/sh\nprintf '[%s]' \"$@\" >\"$0.arguments\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // The leading "./" keeps the name from being read as an option, and the brackets show that no
  // shell split or expanded it.
  EXPECT_TRUE(ShellOpen("--a b; $(c)"));
  // The opener runs on its own, so its output may appear after ShellOpen has returned.
  EXPECT_TRUE(WaitUntil([&] { return ReadTestFile(opener + ".arguments") == "[./--a b; $(c)]"; }));
}

TEST_F(SystemUtilitiesTest, HelpOpensOnlyKnownTopics) {
  EXPECT_TRUE(ShowHelpTopic(HelpTopic::kAddressSyntax));
  EXPECT_FALSE(ShowHelpTopic(static_cast<HelpTopic>(2)));
  EXPECT_THAT(shown_, ElementsAre("file:velafon.htp#h323syn"));
}

TEST_F(SystemUtilitiesTest, BareNameLiesBesideTheProgram) {
  EXPECT_TRUE(std::filesystem::equivalent(GetModuleRelativePath("core_tests"), "/proc/self/exe"));
  EXPECT_EQ(GetModuleRelativePath("skins/a.skn"), "skins/a.skn");
}

TEST_F(SystemUtilitiesTest, ErrorTexts) {
  EXPECT_EQ(GetSystemErrorText(ECONNREFUSED), "Connection refused");
  EXPECT_EQ(GetSystemErrorText(0xABCD), "Unknown error: 0xabcd");
}

}  // namespace
}  // namespace velafon::test
