#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/descriptor.h"

namespace velafon {

/// Who may read a file that the phone writes.
enum class FileAccess {
  kOwnerOnly,  ///< Mode 0600.
  kDefault,    ///< The mode of the file it replaces; for a new file, what the umask leaves.
};

/// False only when nothing has that path, so that an unreadable file is not taken for a new one.
bool FileExists(const std::string& path);

/// The contents of a regular file. Nothing for a missing, unreadable or larger file, and for a
/// device or a pipe, which could block or never end.
std::optional<Bytes> ReadFile(const std::string& path, size_t maxSize);
std::optional<std::string> ReadTextFile(const std::string& path, size_t maxSize);

/// Creates or replaces a file, whole or not at all. A symbolic link stays and its target is
/// replaced. The file's folder must exist.
[[nodiscard]] bool ReplaceFile(const std::string& path, ByteView contents,
                               FileAccess access = FileAccess::kDefault);
[[nodiscard]] bool ReplaceTextFile(const std::string& path, std::string_view contents,
                                   FileAccess access = FileAccess::kDefault);
/// Removes the drafts that a replacement of `path` left behind when the process ended before
/// renaming them. Only while no replacement of that file can be under way.
void RemoveDrafts(const std::string& path);

/// Whether the folder that `path` lies in exists and takes new files.
bool CanCreateFile(const std::string& path);

/// Creates a folder and its missing parents, for the owner only. True when it exists afterwards.
[[nodiscard]] bool CreateFolder(const std::string& path);

/// Keeps other phones of the user from changing a folder's files between our read and our write.
/// The folder is created when it is missing.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);

 private:
  Descriptor folder_;
};

}  // namespace velafon
