/*
 * Checks how words are sorted into free arguments and switches with their values, and how switches
 * are found again by name.
 */
#include "core/command_line.h"

#include <gmock/gmock.h>

namespace velafon::test {
namespace {

using testing::ElementsAre;

CommandLine Parsed(const std::vector<const char*>& words) {
  return {static_cast<int>(words.size()), words.data()};
}

TEST(CommandLineTest, WordsAfterASwitchAreItsValues) {
  // The first word is the program's name, so "/phone" is no switch. A lone "-" or "/" is an
  // ordinary word. Ignoring case, "p" finds the earlier -P; matching case, it finds the later -p.
  const CommandLine line =
      Parsed({"/phone", "addr", "-", "-P", "1721", "/", "", "/lf", "/tmp/x.log", "-p", "2"});
  EXPECT_THAT(line.GetFreeArguments(), ElementsAre("addr", "-"));
  EXPECT_THAT(line.FindSwitch("p", true)->values, ElementsAre("1721", "/", ""));
  EXPECT_THAT(line.FindSwitch("p", false)->values, ElementsAre("2"));
  EXPECT_THAT(line.FindSwitch("lf", false)->values, ElementsAre("/tmp/x.log"));
  EXPECT_EQ(line.FindSwitch("phone", true), nullptr);
}

TEST(CommandLineTest, FindsTheFirstUnknownSwitchOfTheLatestParse) {
  constexpr std::string_view kValid[] = {"p", "lf"};
  CommandLine line = Parsed({"phone", "-LF", "/x", "-y"});
  // "LF" passes as "lf" because case is ignored, and x is reported before y.
  EXPECT_EQ(line.FindUnknownSwitch(kValid), "x");
  line.Parse({});
  EXPECT_EQ(line.FindUnknownSwitch(kValid), std::nullopt);
}

}  // namespace
}  // namespace velafon::test
