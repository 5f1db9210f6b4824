#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_text.h"

namespace velafon {

/// The program's key in both hives. The profile is what lies below it in the user's hive; a
/// section is a path from there.
inline constexpr std::string_view kApplicationKey = R"(Software\Korvat\Osmeri Project\Velafon)";

/// A value that is missing or has the other type gives the default.
int32_t GetProfileInt(std::string_view section, std::string_view name, int32_t defaultValue);
std::string GetProfileString(std::string_view section, std::string_view name,
                             std::string_view defaultValue = {});

/// Each call saves the settings file; use `ProfileUpdate` for several values.
bool WriteProfileInt(std::string_view section, std::string_view name, int32_t value);
bool WriteProfileString(std::string_view section, std::string_view name, std::string_view value);

/// Collects profile values that are then saved together, all or none.
class ProfileUpdate {
 public:
  void WriteInt(std::string_view section, std::string_view name, int32_t value);
  void WriteString(std::string_view section, std::string_view name, std::string_view value);

  /// On false the settings file is as it was.
  bool Commit() const;

 private:
  struct Entry {
    std::string key;
    std::string name;
    SettingValue value;
  };

  std::vector<Entry> entries_;
};

}  // namespace velafon
