#include "core/registry_key.h"

#include "platform/text.h"

namespace velafon {

RegistryKey::RegistryKey(Hive root, std::string_view subKey) : root_(root), subKey_(subKey) {}

void RegistryKey::Reset(Hive root) {
  Retarget(std::nullopt, root);
}

bool RegistryKey::Exists(OptionalSubKey subKey, OptionalRoot root) const {
  return SettingsKeyExists(root.value_or(root_), subKey.value_or(subKey_));
}

bool RegistryKey::Open(OptionalSubKey subKey, OptionalRoot root) {
  Retarget(subKey, root);
  open_ = Exists();
  return open_;
}

bool RegistryKey::Create(OptionalSubKey subKey, OptionalRoot root) {
  open_ = Open(subKey, root) ||
          ChangeSettings(root_, [this](SettingsText& settings) { settings.CreateKey(subKey_); });
  return open_;
}

bool RegistryKey::DeleteKey(OptionalSubKey subKey, OptionalRoot root) {
  Retarget(subKey, root);
  bool found = false;
  const auto remove = [&](SettingsText& settings) { found = settings.DeleteKey(subKey_); };
  return ChangeSettings(root_, remove) && found;
}

bool RegistryKey::EnsureOpen(bool create) {
  return open_ || (create ? Create() : Open());
}

bool RegistryKey::ValueExists(std::string_view name) {
  return QueryValue(name).has_value();
}

bool RegistryKey::DeleteValue(std::string_view name) {
  bool found = false;
  const auto remove = [&](SettingsText& settings) { found = settings.DeleteValue(subKey_, name); };
  return EnsureOpen(true) && ChangeSettings(root_, remove) && found;
}

RegistryKey::ValueType RegistryKey::GetValueType(std::string_view name) {
  const std::optional<ValueInfo> info = QueryValue(name);
  return info ? info->type : ValueType::kUnknown;
}

size_t RegistryKey::GetValueSize(std::string_view name) {
  const std::optional<ValueInfo> info = QueryValue(name);
  return info ? info->size : 0;
}

std::optional<RegistryKey::ValueInfo> RegistryKey::QueryValue(std::string_view name) {
  EnsureOpen(true);
  const std::optional<SettingValue> value = ReadSetting(root_, subKey_, name);
  if (!value) {
    return std::nullopt;
  }
  if (const auto* text = std::get_if<std::string>(&*value)) {
    return ValueInfo{ValueType::kString, (ToUtf16(*text).size() + 1) * sizeof(char16_t)};
  }
  return ValueInfo{ValueType::kDword, sizeof(uint32_t)};
}

std::string RegistryKey::GetString(std::string_view name, std::string_view defaultValue) {
  EnsureOpen(true);
  return ReadSettingAs<std::string>(root_, subKey_, name).value_or(std::string(defaultValue));
}

uint32_t RegistryKey::GetDWORD(std::string_view name, uint32_t defaultValue) {
  EnsureOpen(true);
  return ReadSettingAs<uint32_t>(root_, subKey_, name).value_or(defaultValue);
}

bool RegistryKey::SetString(std::string_view name, std::string_view text) {
  return SetValue(name, std::string(text));
}

bool RegistryKey::SetDWORD(std::string_view name, uint32_t value) {
  return SetValue(name, value);
}

void RegistryKey::Retarget(OptionalSubKey subKey, OptionalRoot root) {
  Close();
  root_ = root.value_or(root_);
  if (subKey) {
    subKey_ = *subKey;
  }
}

bool RegistryKey::SetValue(std::string_view name, const SettingValue& value) {
  return EnsureOpen(true) &&
         ChangeSettings(root_, [&](SettingsText& settings) { settings.Set(subKey_, name, value); });
}

}  // namespace velafon
