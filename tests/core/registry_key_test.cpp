/*
 * Checks registry keys and profile values against the settings files that hold them. Values are
 * written and read back through the key, while deletion and profile tests also compare the file's
 * exact text.
 */
#include "core/registry_key.h"

#include <gtest/gtest.h>

#include "core/profile.h"
#include "tests/support/failing_writes.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

TEST(RegistryKeyTest, ReadingCreatesTheKeyButOpeningDoesNot) {
  RegistryKey key(Hive::kCurrentUser, R"(A\B)");
  EXPECT_FALSE(key.Open());
  EXPECT_FALSE(key.Exists());
  EXPECT_EQ(key.GetDWORD("missing", 7), 7U);
  EXPECT_TRUE(key.Exists());
  // The parent came into being with the key, and names match whatever their case.
  EXPECT_TRUE(key.Exists("a"));
  EXPECT_FALSE(key.Exists({}, Hive::kLocalMachine));
}

TEST(RegistryKeyTest, ValuesKeepTheirTypes) {
  RegistryKey key(Hive::kLocalMachine, "A");
  ASSERT_TRUE(key.SetDWORD("number", 0xFFFFFFFF));
  ASSERT_TRUE(key.SetString("text", "\u20AC5"));
  ASSERT_TRUE(key.SetString("empty", ""));

  EXPECT_EQ(key.GetDWORD("NUMBER", 1), 0xFFFFFFFF);
  EXPECT_EQ(key.GetDWORD("text", 1), 1U);
  EXPECT_EQ(key.GetString("number", "default"), "default");
  EXPECT_EQ(key.GetString("empty", "default"), "");
  EXPECT_EQ(key.GetValueType("number"), RegistryKey::ValueType::kDword);
  EXPECT_EQ(key.GetValueType("missing"), RegistryKey::ValueType::kUnknown);
  // Sizes count UTF-16 with its terminator: the euro sign, the 5 and the null make three units, or
  // 6 bytes, and an empty string still takes 2.
  EXPECT_EQ(key.GetValueSize("text"), 6U);
  EXPECT_EQ(key.GetValueSize("empty"), 2U);

  key.Reset(Hive::kCurrentUser);
  EXPECT_FALSE(key.ValueExists("number"));
}

TEST(RegistryKeyTest, DeletesNoMoreThanItIsAskedTo) {
  // Holds x twice, and one DeleteValue removes both. Deleting A takes A\B along but must spare AB,
  // which merely begins with the same letter.
  WriteTestFile(SettingsPath(Hive::kCurrentUser), "[A]\n[A\\B]\nx=1\n[AB]\nx=1\ny=2\nx=3\n");
  RegistryKey key(Hive::kCurrentUser, "AB");
  EXPECT_TRUE(key.DeleteValue("x"));
  EXPECT_FALSE(key.DeleteValue("x"));
  EXPECT_TRUE(key.DeleteKey("A"));
  EXPECT_FALSE(key.DeleteKey());
  EXPECT_EQ(ReadTestFile(SettingsPath(Hive::kCurrentUser)), "[AB]\ny=2\n");
}

TEST(ProfileTest, LiesBelowTheApplicationKey) {
  // Stored as an unsigned DWORD: 4294967296 - 500 is 4294966796.
  ASSERT_TRUE(WriteProfileInt("Window", "Left", -500));
  EXPECT_EQ(GetProfileInt("Window", "Left", 0), -500);
  EXPECT_FALSE(WithFailingWrites([] { return WriteProfileString("Window", "Left", "lost"); }));
  EXPECT_EQ(ReadTestFile(SettingsPath(Hive::kCurrentUser)),
            "[Software\\Korvat\\Osmeri Project\\Velafon\\Window]\nLeft=4294966796\n");
}

}  // namespace
}  // namespace velafon::test
