/*
 * Checks settings at two levels: SettingsText, which parses and edits an ini text in memory, and
 * the functions that read and change the file of a hive. ChangeSettings hands the callback a
 * SettingsText made from the file and saves what the callback leaves in it. So edits made by hand
 * between two changes are kept, and a file that cannot be read makes the change fail.
 */
#include "platform/settings.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/sandbox.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

using namespace std::string_literals;

// Sets one value under "Key" and returns false when the change was not saved.
bool Write(Hive hive, std::string_view name, const SettingValue& value) {
  return ChangeSettings(hive, [&](SettingsText& text) { text.Set("Key", name, value); });
}

TEST(SettingsTextTest, ReadsWhatPeopleType) {
  // A value without quotes is a number of 32 bits, decimal or with 0x. A leading zero does not
  // make it octal, so 010 is 10. -1 wraps to 0xFFFFFFFF, while 4294967296 gives nothing. The last
  // readable line wins: name=oops after name=2 leaves 2. In quotes, a backslash that begins no
  // known escape stays, as in C:\temp.
  const std::pair<std::string, std::optional<SettingValue>> cases[] = {
      {"name=17", 17U},
      {"  NAME = 0x200 ; logging\r", 0x200U},
      {"name=4294967295", 0xFFFFFFFFU},
      {"name=-1", 0xFFFFFFFFU},
      {"name=010", 10U},
      {R"(name="a=\"b\"\n\\ ; c")", "a=\"b\"\n\\ ; c"},
      {R"(name="C:\temp")", R"(C:\temp)"},
      {"name=1\nname=2\nname=oops", 2U},
      {"[other]\nname=1\n[a\\b]\nname=3", 3U},
      {"name=4294967296", std::nullopt},
      {"name=12x", std::nullopt},
      {"name=", std::nullopt},
      {"name=\"open", std::nullopt},
      {"name=\"a\" b", std::nullopt},
      {";name=1", std::nullopt},
  };
  for (const auto& [line, expected] : cases) {
    // Each case also passes a byte-order mark, a CRLF and a lookup in another case than the
    // file's.
    EXPECT_EQ(SettingsText("\xEF\xBB\xBF[A\\B]\r\n" + line).Get("a\\b", "Name"), expected) << line;
  }
}

TEST(SettingsTextTest, AnyStringSurvivesWritingAndCannotForgeALine) {
  // The s suffix keeps the zero byte, at which a plain literal would end. The backslash followed
  // by n must not come back as a line break, nor may the last backslash swallow the closing quote.
  const std::string text = " \"\n[Other]\nForged=1\r\n\\n\0\xC3\xA9\\"s;
  SettingsText settings;
  settings.Set("Key", "Name", text);
  const SettingsText reread(settings.ToString());
  EXPECT_EQ(reread.Get("Key", "Name"), SettingValue(text));
  EXPECT_FALSE(reread.HasKey("Other"));
}

// An editor's byte-order mark is kept; behind one, a second one leaves the heading unreadable, and
// so it stays.
TEST(SettingsTextTest, ByteOrderMarksAreWrittenBackAsTheyWereRead) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::pair<std::string, std::optional<SettingValue>> cases[] = {
      {"", 1U}, {mark, 1U}, {mark + mark, std::nullopt}};
  for (const auto& [marks, number] : cases) {
    const std::string file = marks + "[Key]\nNumber=1\n";
    SettingsText settings(file);
    EXPECT_EQ(settings.Get("Key", "Number"), number) << marks.size();
    EXPECT_EQ(settings.ToString(), file) << marks.size();
    // A new key goes to the end, so the saved file must still begin with the very bytes it had.
    settings.Set("Other", "Name", 2U);
    const SettingsText saved(settings.ToString());
    EXPECT_TRUE(saved.ToString().starts_with(file)) << marks.size();
    EXPECT_EQ(saved.Get("Key", "Number"), number) << marks.size();
  }
}

TEST(SettingsTextTest, ChangesLeaveEveryOtherLineAsItWas) {
  SettingsText settings("stray\n[A]\nmask = 0x10 ; why\nx=1\n\xFF junk\n\n# about B\n[B]\ny=1");
  // 0x10 is 16 already, so the line keeps its hex form and its comment.
  settings.Set("a", "Mask", 16U);
  settings.Set("a", "x", "one");
  // A new name goes before the blank line that ends its key, so the comment about B stays with B.
  // The new key C goes last, after the line break that y=1 lacked.
  settings.Set("a", "z", 3U);
  settings.Set("C", "w", 4U);
  EXPECT_EQ(settings.ToString(),
            "stray\n[A]\nmask = 0x10 ; why\nx=\"one\"\n\xFF junk\nz=3\n\n# about B\n[B]\ny=1\n"
            "\n[C]\nw=4\n");
}

TEST(SettingsTest, EditsByHandAreSeenAndKept) {
  const std::string path = SettingsPath(Hive::kCurrentUser);
  ASSERT_TRUE(Write(Hive::kCurrentUser, "a", 1U));
  // Were values kept in memory, the read below would give 1 and the next save would lose b.
  WriteTestFile(path, "[Key]\na=2\nb=5\n");
  EXPECT_EQ(ReadSettingAs<uint32_t>(Hive::kCurrentUser, "Key", "a"), 2U);
  ASSERT_TRUE(Write(Hive::kCurrentUser, "c", 3U));
  EXPECT_EQ(ReadTestFile(path), "[Key]\na=2\nb=5\nc=3\n");
  EXPECT_EQ(std::filesystem::status(path).permissions(), static_cast<std::filesystem::perms>(0600));
}

TEST(SettingsTest, FileThatCannotBeReadIsNotOverwritten) {
  // These 5 MiB are more than is read. Taking the failure for an empty file would leave a single
  // setting in place of it all.
  const std::string huge(5UL << 20, '#');
  WriteTestFile(SettingsPath(Hive::kCurrentUser), huge);
  EXPECT_FALSE(Write(Hive::kCurrentUser, "a", 1U));
  EXPECT_EQ(ReadTestFile(SettingsPath(Hive::kCurrentUser)).size(), huge.size());
}

TEST(SettingsTest, OnlyTheMachineHiveFallsBackOnTheSystemFile) {
  SetSystemSettingsPath(ScratchPath("system.ini"));
  WriteTestFile(ScratchPath("system.ini"), "[Key]\na=1\nb=1\n");
  ASSERT_TRUE(Write(Hive::kLocalMachine, "a", 2U));
  EXPECT_EQ(ReadSettingAs<uint32_t>(Hive::kLocalMachine, "Key", "a"), 2U);
  // The system file is asked only for what the hive itself lacks: b comes from there, while a
  // keeps the hive's 2.
  EXPECT_EQ(ReadSettingAs<uint32_t>(Hive::kLocalMachine, "Key", "b"), 1U);
  EXPECT_FALSE(ReadSetting(Hive::kCurrentUser, "Key", "b"));
}

TEST(SettingsTest, DraftsOfASaveCutShortAreRemoved) {
  ASSERT_TRUE(Write(Hive::kCurrentUser, "a", 1U));
  const std::string path = SettingsPath(Hive::kCurrentUser);
  const std::string folder = std::filesystem::path(path).parent_path();
  // The first two are drafts of the two hives' files. The third has letters where those have
  // digits, and the fourth belongs to neither hive, so both must stay.
  for (const char* name : {"user.ini.new123", "machine.ini.new4", "user.ini.newer", "a.ini.new5"}) {
    WriteTestFile(folder + "/" + name, "[Key]\na=2\n");
  }
  RemoveSettingsDrafts();
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    left.push_back(entry.path().filename());
  }
  // A directory is listed in no fixed order.
  std::ranges::sort(left);
  EXPECT_EQ(left, (std::vector<std::string>{"a.ini.new5", "user.ini", "user.ini.newer"}));
  EXPECT_EQ(ReadSettingAs<uint32_t>(Hive::kCurrentUser, "Key", "a"), 1U);
}

TEST(SettingsTest, WritersDoNotLoseEachOthersValues) {
  constexpr uint32_t kWriters = 8;
  {
    // A jthread joins when it is destroyed, so the end of this block waits for all eight writers.
    std::vector<std::jthread> writers;
    for (uint32_t i = 0; i < kWriters; ++i) {
      // A change reads, edits and saves. If two of them overlapped, both could start from the same
      // text and the later save would drop the other's value.
      writers.emplace_back([i] { EXPECT_TRUE(Write(Hive::kCurrentUser, std::to_string(i), i)); });
    }
  }
  for (uint32_t i = 0; i < kWriters; ++i) {
    EXPECT_EQ(ReadSettingAs<uint32_t>(Hive::kCurrentUser, "Key", std::to_string(i)), i);
  }
}

}  // namespace
}  // namespace velafon::test
