#include "core/profile.h"

#include "platform/settings.h"

namespace velafon {
namespace {

std::string KeyOf(std::string_view section) {
  return std::string(kApplicationKey) + '\\' + std::string(section);
}

}  // namespace

int32_t GetProfileInt(std::string_view section, std::string_view name, int32_t defaultValue) {
  const auto value = ReadSettingAs<uint32_t>(Hive::kCurrentUser, KeyOf(section), name);
  return value ? static_cast<int32_t>(*value) : defaultValue;
}

std::string GetProfileString(std::string_view section, std::string_view name,
                             std::string_view defaultValue) {
  return ReadSettingAs<std::string>(Hive::kCurrentUser, KeyOf(section), name)
      .value_or(std::string(defaultValue));
}

bool WriteProfileInt(std::string_view section, std::string_view name, int32_t value) {
  ProfileUpdate update;
  update.WriteInt(section, name, value);
  return update.Commit();
}

bool WriteProfileString(std::string_view section, std::string_view name, std::string_view value) {
  ProfileUpdate update;
  update.WriteString(section, name, value);
  return update.Commit();
}

void ProfileUpdate::WriteInt(std::string_view section, std::string_view name, int32_t value) {
  entries_.push_back({KeyOf(section), std::string(name), static_cast<uint32_t>(value)});
}

void ProfileUpdate::WriteString(std::string_view section, std::string_view name,
                                std::string_view value) {
  entries_.push_back({KeyOf(section), std::string(name), std::string(value)});
}

bool ProfileUpdate::Commit() const {
  return ChangeSettings(Hive::kCurrentUser, [this](SettingsText& settings) {
    for (const Entry& entry : entries_) {
      settings.Set(entry.key, entry.name, entry.value);
    }
  });
}

}  // namespace velafon
