/*
 * Checks that protected text opens only when it is unaltered and the key that sealed it is still
 * in the key file. ProtectText and UnprotectText meet in that file, so a test can damage the key
 * between the two calls.
 */
#include "platform/data_protection.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

std::string KeyPath() {
  return DataFolder() + "/password.key";
}

TEST(DataProtectionTest, SecretComesBackOnlyFromTheUnalteredText) {
  const std::string text = ProtectText("s3cret").value();
  EXPECT_EQ(UnprotectText(text), "s3cret");
  EXPECT_EQ(UnprotectText(ProtectText("").value()), "");
  // The same secret gives another text each time, so equal secrets cannot be told by comparing.
  EXPECT_NE(ProtectText("s3cret"), text);
  EXPECT_EQ(std::filesystem::status(KeyPath()).permissions(),
            static_cast<std::filesystem::perms>(0600));

  for (size_t i = 0; i < text.size(); ++i) {
    std::string altered = text;
    // Puts B where an A stood, so that each change is a real one.
    altered[i] = altered[i] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(UnprotectText(altered)) << altered;
    EXPECT_FALSE(UnprotectText(text.substr(0, i))) << i;
  }
}

TEST(DataProtectionTest, DamagedKeyIsReplacedAndOpensNoOldSecret) {
  const std::string old = ProtectText("old").value();
  WriteTestFile(KeyPath(), "short");
  EXPECT_FALSE(UnprotectText(old));
  EXPECT_EQ(UnprotectText(ProtectText("new").value()), "new");
  // Asked again because a new key is in place by now.
  EXPECT_FALSE(UnprotectText(old));
}

}  // namespace
}  // namespace velafon::test
