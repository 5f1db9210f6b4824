#pragma once

#include <string>
#include <string_view>

#include "app/skin/skin_description.h"

namespace velafon {

/// Whether a mode that lacks a key takes it from mode 0.
enum class SkinScope { kInherited, kModeOnly };

/// Reads a description's values as one display mode sees them. A malformed value gives the default
/// and is remembered, so `Failed` needs asking only once per section.
class SkinReader {
 public:
  SkinReader(const CSkinDescription& description, int mode)
      : description_(description), mode_(mode) {}

  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

  /// `name` in mode 0, "name#1" in mode 1.
  std::string WithMode(std::string_view name) const;

  std::string GetSkinValue(std::string_view section, std::string_view key,
                           SkinScope scope = SkinScope::kInherited) const;
  std::string GetSkinString(std::string_view section, std::string_view key,
                            std::string_view defaultValue) const;
  /// Only digits: no sign and no blank.
  int GetSkinInt(std::string_view section, std::string_view key, int defaultValue = 0);
  bool GetSkinBool(std::string_view section, std::string_view key, bool defaultValue,
                   SkinScope scope = SkinScope::kInherited);

 private:
  const CSkinDescription& description_;
  int mode_;
  bool failed_ = false;
};

}  // namespace velafon
