/*
 * Checks reading and replacing of files on the real file system, and the choice of the
 * configuration and runtime folders. Reading keeps to a cap and refuses what is not a regular
 * file. Replacing is all or nothing: when it fails, the old contents stay and no draft is left
 * beside them.
 */
#include "platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "tests/support/failing_writes.h"
#include "tests/support/sandbox.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

namespace fs = std::filesystem;

TEST(FileTest, ReadsOnlyRegularFilesUpToTheCap) {
  const std::string path = ScratchPath("file");
  const std::string contents(40000, 'x');
  WriteTestFile(path, contents);
  EXPECT_EQ(ReadTextFile(path, contents.size()), contents);
  // The cap is inclusive. With 39999 for 40000 bytes the read fails and does not hand out a
  // shortened text.
  EXPECT_FALSE(ReadFile(path, contents.size() - 1));
  // The cap must hold for the bytes really read, since the stated size would let this file
  // through.
  EXPECT_FALSE(ReadFile("/proc/self/status", 10)) << "its size is given as 0";

  // Opening a pipe that has no writer blocks by default, and /dev/zero never ends, so neither may
  // be read like a file.
  ASSERT_EQ(mkfifo(ScratchPath("pipe").c_str(), S_IRWXU), 0);
  for (const fs::path& other :
       {ScratchPath("pipe"), ScratchPath("missing"), ScratchPath(), fs::path("/dev/zero")}) {
    EXPECT_FALSE(ReadFile(other, 100)) << other;
  }
}

TEST(FileTest, ReplacingKeepsLinksAndGivesTheModeAskedFor) {
  const std::string path = ScratchPath("file");
  const std::string link = ScratchPath("link");
  WriteTestFile(path, "old");
  fs::permissions(path, static_cast<fs::perms>(0640));
  fs::create_symlink(path, link);

  // A rename onto the link's own path would turn the link into a plain file and leave the target
  // old.
  ASSERT_TRUE(ReplaceTextFile(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadTestFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0640));

  // An empty text is valid, and the mode asked for wins over the 0640 the file had.
  ASSERT_TRUE(ReplaceTextFile(path, "", FileAccess::kOwnerOnly));
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0600));
}

TEST(FileTest, FailedWriteLeavesTheOldFileAndNoDraft) {
  const std::string folder = ScratchPath("folder");
  WriteTestFile(folder + "/file", "old");
  EXPECT_FALSE(WithFailingWrites([&] { return ReplaceTextFile(folder + "/file", "new text"); }));
  EXPECT_EQ(ReadTestFile(folder + "/file"), "old");
  // One entry means that only the file itself is there.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
  EXPECT_FALSE(ReplaceTextFile(folder, "text"));
  EXPECT_FALSE(ReplaceTextFile(folder + "/missing/file", "text"));
}

TEST(FoldersTest, RelativeVariableIsIgnored) {
  const std::string before = fs::path(ConfigFolder()).parent_path();
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_TRUE(ConfigFolder().ends_with("/.config/velafon"));
  setenv("XDG_CONFIG_HOME", before.c_str(), 1);
}

TEST(FoldersTest, RuntimeFolderThatOthersCanEnterIsRefused) {
  const std::string folder = RuntimeFolder().value();
  // The execute bit on a folder is enough to reach files in it by name.
  fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
  EXPECT_FALSE(RuntimeFolder());
}

}  // namespace
}  // namespace velafon::test
