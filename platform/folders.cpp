/*
 * Works out the user's folders from environment variables, with fallbacks below the home folder or
 * in /tmp. The configuration and data folders are only named, while the runtime folder is also
 * created and checked.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/file.h"

namespace velafon {
namespace {

// The XDG base directory rules have a relative path ignored.
std::optional<std::string> FolderFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value != '/') {
    return std::nullopt;
  }
  return value;
}

std::string HomeFolder() {
  if (std::optional<std::string> home = FolderFromEnvironment("HOME")) {
    return *home;
  }
  // Without a usable HOME, the password database is asked for the effective user's home.
  const passwd* user = getpwuid(geteuid());
  return user != nullptr ? user->pw_dir : "";
}

std::string UserFolder(const char* variable, const char* defaultBelowHome) {
  const std::optional<std::string> base = FolderFromEnvironment(variable);
  // With XDG_CONFIG_HOME unset and HOME=/home/me, the settings go to /home/me/.config/velafon.
  return (base ? *base : HomeFolder() + defaultBelowHome) + "/velafon";
}

bool IsPrivateFolder(const std::string& path) {
  struct stat status {};
  // lstat does not follow a link, so a link to a folder is refused. Mode 0700 passes and 0750 does
  // not.
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string ConfigFolder() {
  return UserFolder("XDG_CONFIG_HOME", "/.config");
}

std::string DataFolder() {
  return UserFolder("XDG_DATA_HOME", "/.local/share");
}

std::optional<std::string> RuntimeFolder() {
  const std::optional<std::string> base = FolderFromEnvironment("XDG_RUNTIME_DIR");
  std::string folder = base ? *base + "/velafon" : "/tmp/velafon-" + std::to_string(geteuid());
  // CreateFolder also succeeds for a folder that was there before, and in /tmp another user may
  // have made it, hence the second test.
  if (!CreateFolder(folder) || !IsPrivateFolder(folder)) {
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> ProgramFolder() {
  std::error_code error;
  // This link names the running file whatever the working directory or the command line.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::nullopt;
  }
  return program.parent_path().string();
}

}  // namespace velafon
