#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velafon {

/// A setting is a DWORD or a string.
using SettingValue = std::variant<uint32_t, std::string>;

/// The text of a settings file: `[key\path]` sections of `Name=1` and `Name="text"` lines. People
/// edit these files, so every line that is not changed, readable or not, is written back as it was.
/// Paths and names ignore case; of two lines with one name the later counts.
class SettingsText {
 public:
  explicit SettingsText(std::string_view text = {});

  std::string ToString() const;

  /// A key also exists when a key below it does.
  bool HasKey(std::string_view key) const;
  void CreateKey(std::string_view key);
  /// Removes the key and all below it; false when there was none.
  bool DeleteKey(std::string_view key);

  std::optional<SettingValue> Get(std::string_view key, std::string_view name) const;
  void Set(std::string_view key, std::string_view name, const SettingValue& value);
  /// False when there was no such value.
  bool DeleteValue(std::string_view key, std::string_view name);

 private:
  struct Line {
    bool Defines(std::string_view valueName) const;

    std::string text;
    std::string name;
    std::optional<SettingValue> value;  // None on a heading, a comment or a damaged line.
  };

  struct Section {
    std::optional<std::string> key;  // None for what stands before the first heading.
    std::vector<Line> lines;         // With the heading.
  };

  static Line ParseLine(std::string_view text);
  Section& FindOrAddSection(std::string_view key);

  /// Kept as it was read, so that a second one stays on the first line.
  bool byteOrderMark_ = false;
  std::vector<Section> sections_;
};

}  // namespace velafon
