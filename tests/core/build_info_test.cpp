/*
 * Checks the texts and the build number derived from a product's fixed dates and the compiler's
 * date and time strings. Most cases go through BuiltOn, which varies only those two strings; one
 * reads the date of the running build itself.
 */
#include "core/build_info.h"

#include <gtest/gtest.h>

namespace velafon::test {
namespace {

BuildInfo BuiltOn(std::string date, std::string time = "00:09:43") {
  return {"Maker",
          "Phone",
          "1.00",
          std::chrono::June / 1 / 2000,
          std::chrono::January / 3 / 2000,
          {std::move(date), std::move(time)}};
}

// Weeks count from Monday, January 3, 2000, as week 1; Monday has no letter and Tuesday to Sunday
// get a to f. July 2, 2000 is 181 days later, 25 whole weeks and 6 days, hence 026f.
TEST(BuildInfoTest, NumberCountsWeeksFromMondayToSunday) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jan  3 2000", "1.00.001"},  {"Jan  4 2000", "1.00.001a"}, {"Jan  8 2000", "1.00.001e"},
      {"Jan  9 2000", "1.00.001f"}, {"Jan 10 2000", "1.00.002"},  {"Nov 17 2002", "1.00.150f"},
      {"Jul  2 2000", "1.00.026f"}};
  for (const auto& [date, number] : cases) {
    EXPECT_EQ(BuiltOn(date).GetBuildNumberText(), number);
  }
}

TEST(BuildInfoTest, Texts) {
  const BuildInfo info = BuiltOn("Nov 17 2002");
  const bool debug = BuildInfo::IsDebugBuild();
  EXPECT_EQ(info.GetFullText(), debug ? "Maker, 2000-2002, debug Nov 17 2002"
                                      : "Maker, 2000-2002, release Nov 17 2002");
  EXPECT_EQ(info.GetBuildLine(),
            std::string("Build 1.00.150f, Nov 17 2002") + (debug ? " (Debug)" : ""));
  EXPECT_EQ(info.GetBuildText(), "Build: 1.00.150f");
  EXPECT_EQ(BuiltOn("Dec 31 2000").GetYearsText(), "2000");
}

TEST(BuildInfoTest, ReadsTheCompilersDateAndTime) {
  EXPECT_TRUE(GetBuildInfo().GetBuildDate());
  // One minute to midnight and eight seconds after it make 68, across the change of year.
  EXPECT_EQ(TimeDifference(BuiltOn("Jan  1 2003", "00:00:08").GetBuildDate().value(),
                           BuiltOn("Dec 31 2002", "23:59:00").GetBuildDate().value()),
            std::chrono::seconds(68));
  EXPECT_FALSE(BuiltOn("Foo 17 2002").GetBuildDate());
  EXPECT_FALSE(BuiltOn("Nov 17 2002", "00:09").GetBuildDate());
}

}  // namespace
}  // namespace velafon::test
