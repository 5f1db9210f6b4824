#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/settings_text.h"

namespace velafon {

/// The two settings files: user.ini and machine.ini. Nothing of them is kept in memory, so that a
/// change by hand or by another phone is seen by the next read and survives the next write.
enum class Hive { kCurrentUser, kLocalMachine };

std::string SettingsPath(Hive hive);

/// Names the file that supplies what machine.ini lacks, in place of /etc/velafon/machine.ini.
void SetSystemSettingsPath(std::string path);

/// Removes what a save that was cut short left beside the two files.
void RemoveSettingsDrafts();

bool SettingsKeyExists(Hive hive, std::string_view key);
std::optional<SettingValue> ReadSetting(Hive hive, std::string_view key, std::string_view name);

/// The setting if it has the type `T`, which is `uint32_t` or `std::string`.
template <typename T>
std::optional<T> ReadSettingAs(Hive hive, std::string_view key, std::string_view name) {
  std::optional<SettingValue> value = ReadSetting(hive, key, name);
  if (!value || !std::holds_alternative<T>(*value)) {
    return std::nullopt;
  }
  return std::get<T>(std::move(*value));
}

/// Reads the hive's file, lets `change` edit it and saves it whole. On false the file is as it was.
[[nodiscard]] bool ChangeSettings(Hive hive, const std::function<void(SettingsText&)>& change);

}  // namespace velafon
