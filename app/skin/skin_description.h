#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// The sections and keys of a skin's text, in their order. Names ignore case. Of two sections with
/// one name the first counts, of two keys the last.
class CSkinDescription {
 public:
  void Clear();
  /// Adds to what is there. Any text can be parsed.
  void Parse(std::string_view text);

  /// Without the comment that starts at the value's last ";". The blanks before that stay.
  std::string GetValue(std::string_view section, std::string_view key,
                       std::string_view defaultValue = {}) const;
  std::optional<size_t> FindSection(std::string_view name) const;
  std::optional<size_t> FindKey(size_t section, std::string_view key) const;
  std::vector<std::string> GetKeys(std::string_view section) const;
  std::vector<std::string> GetSectionNames() const;

  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);
  bool IsModified() const { return modified_; }

  // For the keys before the first section header.
  std::string GetValue(std::string_view key) const { return GetValue("", key); }
  void SetValue(std::string_view key, std::string_view value) { SetValue("", key, value); }
  bool RemoveKey(std::string_view key) { return RemoveKey("", key); }

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  std::vector<Section> sections_;
  bool modified_ = false;
};

}  // namespace velafon
