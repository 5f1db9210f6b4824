#include "app/skin/skin_reader.h"

#include "core/format.h"
#include "platform/text.h"

namespace velafon {

std::string SkinReader::WithMode(std::string_view name) const {
  return mode_ == 0 ? std::string(name) : Format("%s#%d", name, mode_);
}

std::string SkinReader::GetSkinValue(std::string_view section, std::string_view key,
                                     SkinScope scope) const {
  const std::string value = description_.GetValue(WithMode(section), key);
  return value.empty() && scope == SkinScope::kInherited ? description_.GetValue(section, key)
                                                         : value;
}

std::string SkinReader::GetSkinString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const {
  const std::string value = GetSkinValue(section, key);
  return value.empty() ? std::string(defaultValue) : value;
}

int SkinReader::GetSkinInt(std::string_view section, std::string_view key, int defaultValue) {
  const std::string value = GetSkinValue(section, key);
  if (value.empty()) {
    return defaultValue;
  }
  const std::optional<int> number = ParseNumber<int>(value);
  if (!number || !IsAsciiDigit(value.front())) {
    Fail();
    return defaultValue;
  }
  return *number;
}

bool SkinReader::GetSkinBool(std::string_view section, std::string_view key, bool defaultValue,
                             SkinScope scope) {
  const std::string value = ToLower(GetSkinValue(section, key, scope));
  if (value == "true" || value == "false") {
    return value == "true";
  }
  if (!value.empty()) {
    Fail();
  }
  return defaultValue;
}

}  // namespace velafon
