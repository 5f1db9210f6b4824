#include "app/skin/skin_description.h"

#include <algorithm>

#include "platform/text.h"

namespace velafon {
namespace {

std::string_view ConsumeLine(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  text.remove_prefix(std::min(line.size() + 1, text.size()));
  return Trim(line);
}

}  // namespace

void CSkinDescription::Clear() {
  sections_.clear();
  modified_ = false;
}

void CSkinDescription::Parse(std::string_view text) {
  sections_.emplace_back();
  // A section gets its name with its first key, so an empty one does not hide a later namesake.
  std::string_view name;
  while (!text.empty()) {
    const std::string_view line = ConsumeLine(text);
    if (line.empty() || line.starts_with(';')) {
      continue;
    }
    if (line.starts_with('[') && line.ends_with(']')) {
      sections_.emplace_back();
      name = line.substr(1, line.size() - 2);
      continue;
    }
    if (sections_.back().entries.empty()) {
      sections_.back().name = name;
    }
    const size_t equals = line.find('=');
    const std::string_view value = equals == std::string_view::npos ? "" : line.substr(equals + 1);
    sections_.back().entries.push_back(
        {std::string(Trim(line.substr(0, equals))), std::string(Trim(value))});
  }
}

std::string CSkinDescription::GetValue(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
  const std::optional<size_t> slot = FindSection(section);
  const std::optional<size_t> entry = slot ? FindKey(*slot, key) : std::nullopt;
  if (!entry) {
    return std::string(defaultValue);
  }
  const std::string& value = sections_[*slot].entries[*entry].value;
  return value.substr(0, value.rfind(';'));
}

std::optional<size_t> CSkinDescription::FindSection(std::string_view name) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (EqualsNoCase(sections_[i].name, name)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<size_t> CSkinDescription::FindKey(size_t section, std::string_view key) const {
  const std::vector<Entry>& entries = sections_[section].entries;
  for (size_t i = entries.size(); i-- > 0;) {
    if (EqualsNoCase(entries[i].key, key)) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<std::string> CSkinDescription::GetKeys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const std::optional<size_t> slot = FindSection(section)) {
    for (const Entry& entry : sections_[*slot].entries) {
      keys.push_back(entry.key);
    }
  }
  return keys;
}

std::vector<std::string> CSkinDescription::GetSectionNames() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) {
    names.push_back(section.name);
  }
  return names;
}

void CSkinDescription::SetValue(std::string_view section, std::string_view key,
                                std::string_view value) {
  const size_t slot = FindSection(section).value_or(sections_.size());
  if (slot == sections_.size()) {
    sections_.push_back({std::string(section)});
  }
  std::vector<Entry>& entries = sections_[slot].entries;
  if (const std::optional<size_t> entry = FindKey(slot, key)) {
    modified_ |= entries[*entry].value != value;
    entries[*entry].value = value;
  } else {
    entries.push_back({std::string(key), std::string(value)});
    modified_ = true;
  }
}

bool CSkinDescription::RemoveKey(std::string_view section, std::string_view key) {
  const std::optional<size_t> slot = FindSection(section);
  const std::optional<size_t> entry = slot ? FindKey(*slot, key) : std::nullopt;
  if (entry) {
    std::vector<Entry>& entries = sections_[*slot].entries;
    entries.erase(entries.begin() + *entry);
    modified_ = true;
  }
  return entry.has_value();
}

bool CSkinDescription::RemoveSection(std::string_view section) {
  const std::optional<size_t> slot = FindSection(section);
  if (slot) {
    sections_.erase(sections_.begin() + *slot);
    modified_ = true;
  }
  return slot.has_value();
}

}  // namespace velafon
