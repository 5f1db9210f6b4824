/*
 * Finds, reads and rewrites the settings files, and leaves the meaning of their text to
 * SettingsText. Each read loads the whole file anew and, for the machine hive alone, falls back on
 * the system file. A change holds the folder lock from its read to its replacement of the file, so
 * that writers taking the same lock do not lose each other's edits; reads take no lock.
 */
#include "platform/settings.h"

#include "platform/file.h"
#include "platform/folders.h"

namespace velafon {
namespace {

constexpr size_t kMaxFileSize = 4UL * 1024 * 1024;

std::string& SystemSettingsPath() {
  static std::string path = "/etc/velafon/machine.ini";
  return path;
}

SettingsText Load(const std::string& path) {
  return SettingsText(ReadTextFile(path, kMaxFileSize).value_or(""));
}

}  // namespace

std::string SettingsPath(Hive hive) {
  return ConfigFolder() + (hive == Hive::kCurrentUser ? "/user.ini" : "/machine.ini");
}

void SetSystemSettingsPath(std::string path) {
  SystemSettingsPath() = std::move(path);
}

void RemoveSettingsDrafts() {
  // Every save holds the lock from its draft to its rename.
  const FolderLock lock(ConfigFolder());
  for (const Hive hive : {Hive::kCurrentUser, Hive::kLocalMachine}) {
    RemoveDrafts(SettingsPath(hive));
  }
}

bool SettingsKeyExists(Hive hive, std::string_view key) {
  return Load(SettingsPath(hive)).HasKey(key) ||
         (hive == Hive::kLocalMachine && Load(SystemSettingsPath()).HasKey(key));
}

std::optional<SettingValue> ReadSetting(Hive hive, std::string_view key, std::string_view name) {
  std::optional<SettingValue> value = Load(SettingsPath(hive)).Get(key, name);
  // The fallback goes by value, not by file: machine.ini may hold the key and still take a name it
  // lacks from the system file.
  if (!value && hive == Hive::kLocalMachine) {
    return Load(SystemSettingsPath()).Get(key, name);
  }
  return value;
}

bool ChangeSettings(Hive hive, const std::function<void(SettingsText&)>& change) {
  const FolderLock lock(ConfigFolder());
  const std::string path = SettingsPath(hive);
  const std::optional<std::string> before =
      FileExists(path) ? ReadTextFile(path, kMaxFileSize) : std::string();
  if (!before) {
    return false;  // Writing now would throw away every setting that could not be read.
  }
  SettingsText settings(*before);
  change(settings);
  const std::string after = settings.ToString();
  // Text that comes out the same is not written. ToString ends every line, so a file without a
  // final newline is rewritten even when `change` did nothing. The limit is the one for reading,
  // so that a save does not outgrow the next load.
  return after == *before ||
         (after.size() <= kMaxFileSize && ReplaceTextFile(path, after, FileAccess::kOwnerOnly));
}

}  // namespace velafon
