/*
 * Reads whole files up to a size limit, and replaces files so that a reader finds either the old
 * contents or the new. A replacement is written to a draft beside its target, synced and then
 * renamed over it; RemoveDrafts knows leftovers by the same naming. FolderLock serves callers that
 * must read, decide and write without another process coming between.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "platform/random.h"

namespace velafon {
namespace {

constexpr mode_t kOwnerOnlyMode = S_IRUSR | S_IWUSR;
constexpr size_t kReadBlockSize = 16384;

template <typename Container>
std::optional<Container> ReadWhole(const std::string& path, size_t maxSize) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  // Asking the open descriptor, not the path, tests the very file that is read below.
  if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<size_t>(status.st_size) > maxSize) {
    return std::nullopt;
  }
  Container contents;
  contents.reserve(static_cast<size_t>(status.st_size));
  std::array<typename Container::value_type, kReadBlockSize> block;
  // The file may grow after the size test, so the limit is checked again. With a limit of 32, a
  // file of 32 octets is returned once a read gives 0; one that has grown to 40 ends the loop and
  // gives nothing.
  while (contents.size() <= maxSize) {
    const ssize_t count = TEMP_FAILURE_RETRY(read(file.Get(), block.data(), block.size()));
    if (count < 0) {
      break;
    }
    if (count == 0) {
      return contents;
    }
    contents.insert(contents.end(), block.begin(), block.begin() + count);
  }
  return std::nullopt;
}

bool WriteAll(const Descriptor& file, ByteView contents) {
  while (!contents.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(write(file.Get(), contents.data(), contents.size()));
    if (count <= 0) {
      return false;
    }
    // A write may take only part of the contents; the rest goes into the next round.
    contents = contents.subspan(static_cast<size_t>(count));
  }
  return true;
}

constexpr std::string_view kDraftMark = ".new";

std::string FollowLinks(const std::string& path) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  // A file that does not exist yet has no canonical path, so its path is used as given.
  return error ? path : target.string();
}

}  // namespace

bool FileExists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::optional<Bytes> ReadFile(const std::string& path, size_t maxSize) {
  return ReadWhole<Bytes>(path, maxSize);
}

std::optional<std::string> ReadTextFile(const std::string& path, size_t maxSize) {
  return ReadWhole<std::string>(path, maxSize);
}

bool ReplaceFile(const std::string& path, ByteView contents, FileAccess access) {
  // Renaming onto a link would replace the link itself. Resolving it first also puts the draft in
  // the target's own folder, as a rename cannot cross file systems.
  const std::string target = FollowLinks(path);
  struct stat old {};
  const bool replaces = stat(target.c_str(), &old) == 0;
  if (replaces && !S_ISREG(old.st_mode)) {
    return false;
  }

  const bool keepsMode = replaces && access == FileAccess::kDefault;
  // A replacement starts as 0600 and is given the old mode afterwards, so its draft is not opened
  // wider than the old file: 0644 goes 0600, then 0644. A new file with default access gets 0666
  // less the umask.
  const mode_t mode = replaces || access == FileAccess::kOwnerOnly ? kOwnerOnlyMode : DEFFILEMODE;
  const std::string draft = target + std::string(kDraftMark) + std::to_string(RandomNumber());
  // O_EXCL makes a name that is already taken fail instead of overwriting another draft.
  const Descriptor file(open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!file) {
    return false;
  }
  if (keepsMode) {
    fchmod(file.Get(), old.st_mode & ACCESSPERMS);  // Some file systems have no modes.
  }
  // The contents are synced before the rename; otherwise a crash could leave the final name on an
  // unfinished file.
  if (WriteAll(file, contents) && fsync(file.Get()) == 0 &&
      rename(draft.c_str(), target.c_str()) == 0) {
    // The rename itself lasts only once the folder is on disk.
    const std::string folder = std::filesystem::path(target).parent_path() / ".";
    const Descriptor folderFile(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile) {
      fsync(folderFile.Get());
    }
    return true;
  }
  unlink(draft.c_str());
  return false;
}

bool ReplaceTextFile(const std::string& path, std::string_view contents, FileAccess access) {
  return ReplaceFile(path, AsBytes(contents), access);
}

void RemoveDrafts(const std::string& path) {
  const std::filesystem::path target = FollowLinks(path);
  const std::string prefix = target.filename().string() + std::string(kDraftMark);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path() / ".", error)) {
    const std::string name = entry.path().filename().string();
    const std::string_view number =
        std::string_view(name).substr(std::min(prefix.size(), name.size()));
    // For the prefix "a.cfg.new", "a.cfg.new123" is a draft, while "a.cfg.new" and "a.cfg.new1b"
    // are left alone.
    const bool isDraft = name.starts_with(prefix) && !number.empty() &&
                         number.find_first_not_of("0123456789") == std::string_view::npos;
    if (isDraft && entry.is_regular_file(error)) {
      unlink(entry.path().c_str());
    }
  }
}

bool CanCreateFile(const std::string& path) {
  // The "." turns the empty parent of a bare file name into the current folder.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path() / ".";
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CreateFolder(const std::string& path) {
  std::filesystem::path folder;
  for (const std::filesystem::path& name : std::filesystem::path(path)) {
    folder /= name;
    // The result is ignored because mkdir fails for parents that exist; the check at the end
    // decides.
    mkdir(folder.c_str(), S_IRWXU);
  }
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

FolderLock::FolderLock(const std::string& folder) {
  if (CreateFolder(folder)) {
    // The lock lasts until this descriptor is closed with the object. O_CLOEXEC keeps a program
    // started meanwhile from holding on to it.
    folder_ = Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Where the file system has no locks the write goes ahead without one.
    TEMP_FAILURE_RETRY(flock(folder_.Get(), LOCK_EX));
  }
}

}  // namespace velafon
