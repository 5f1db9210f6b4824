/*
 * Parses settings text into sections of lines, answers queries from the parsed values and joins
 * the stored lines into text again. The constructor cuts its input at newlines; a heading opens a
 * section, and ParseLine keeps the raw line beside the name and value it could read. Edits touch
 * only the lines or sections concerned. The first section has no key and exists even for empty
 * text; no key matches it, so DeleteKey leaves it and there is always a last section to append to.
 */
#include "platform/settings_text.h"

#include <algorithm>
#include <limits>

#include "platform/text.h"

namespace velafon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlankOrComment(std::string_view text) {
  text = Trim(text);
  return text.empty() || text.front() == ';' || text.front() == '#';
}

// Only blanks or a comment may follow the bracket: `[a\b] ; note` gives `a\b`, but `[a\b] x` is no
// heading, and the lines below it then belong to the section before.
std::optional<std::string> ParseHeading(std::string_view line) {
  line = Trim(line);
  const size_t end = line.find(']');
  if (!line.starts_with('[') || end == std::string_view::npos ||
      !IsBlankOrComment(line.substr(end + 1))) {
    return std::nullopt;
  }
  return std::string(Trim(line.substr(1, end - 1)));
}

// A negative number, such as a window's position, stands for its two's complement.
std::optional<SettingValue> ParseDword(std::string_view text) {
  const bool isHex = StartsWithNoCase(text, "0x");
  text.remove_prefix(isHex ? 2 : 0);
  const std::optional<int64_t> number = ConsumeNumber<int64_t>(text, isHex ? 16 : 10);
  // -1 becomes 4294967295 and 0x10 becomes 16, while 4294967296 is refused rather than wrapped to
  // 0. The rest of the line must be blank or a comment: `12 ; note` is 12, `12px` is no value.
  if (!number || *number < std::numeric_limits<int32_t>::min() ||
      *number > std::numeric_limits<uint32_t>::max() || !IsBlankOrComment(text)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(*number);
}

std::optional<SettingValue> ParseQuoted(std::string_view text) {
  std::string value;
  // Starts behind the opening quote, which ParseLine has checked. Running out of text before a
  // closing quote means a damaged line and gives no value.
  for (size_t i = 1; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '"') {
      return IsBlankOrComment(text.substr(i + 1)) ? std::optional<SettingValue>(std::move(value))
                                                  : std::nullopt;
    }
    // Other backslashes are kept, so `a\tb` stays four characters. Skipping the escaped character
    // keeps `\"` from ending the value.
    if (text[i] == '\\' && (next == '\\' || next == '"' || next == 'n')) {
      value += next == 'n' ? '\n' : next;
      ++i;
    } else {
      value += text[i];
    }
  }
  return std::nullopt;
}

std::string FormatValue(const SettingValue& value) {
  if (const auto* number = std::get_if<uint32_t>(&value)) {
    return std::to_string(*number);
  }
  std::string text = "\"";
  for (const char c : std::get<std::string>(value)) {
    // The reverse of ParseQuoted. A raw newline would split the value over two lines of the file,
    // and the next load would find both damaged.
    if (c == '\\' || c == '"' || c == '\n') {
      text += '\\';
    }
    text += c == '\n' ? 'n' : c;
  }
  return text + '"';
}

bool IsKey(const std::optional<std::string>& path, std::string_view key) {
  return path && EqualsNoCase(*path, key);
}

bool IsKeyOrBelow(const std::optional<std::string>& path, std::string_view key) {
  // The character behind the prefix must be a separator: for the key `a\b`, `a\b\c` lies below it
  // and `a\bc` does not. The size is compared first, so the index stays inside the path.
  return path && StartsWithNoCase(*path, key) &&
         (path->size() == key.size() || (*path)[key.size()] == '\\');
}

}  // namespace

SettingsText::SettingsText(std::string_view text)
    : byteOrderMark_(ConsumePrefix(text, kByteOrderMark)), sections_(1) {
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    // The last line may lack its newline; the line and one more would then be longer than what is
    // left.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    if (std::optional<std::string> key = ParseHeading(line)) {
      sections_.push_back({std::move(key), {}});
    }
    sections_.back().lines.push_back(ParseLine(line));
  }
}

std::string SettingsText::ToString() const {
  std::string text(byteOrderMark_ ? kByteOrderMark : "");
  for (const Section& section : sections_) {
    for (const Line& line : section.lines) {
      text += line.text;
      text += '\n';
    }
  }
  return text;
}

bool SettingsText::HasKey(std::string_view key) const {
  return std::ranges::any_of(
      sections_, [key](const Section& section) { return IsKeyOrBelow(section.key, key); });
}

void SettingsText::CreateKey(std::string_view key) {
  FindOrAddSection(key);
}

bool SettingsText::DeleteKey(std::string_view key) {
  return std::erase_if(sections_, [key](const Section& section) {
           return IsKeyOrBelow(section.key, key);
         }) > 0;
}

std::optional<SettingValue> SettingsText::Get(std::string_view key, std::string_view name) const {
  std::optional<SettingValue> value;
  for (const Section& section : sections_) {
    if (!IsKey(section.key, key)) {
      continue;
    }
    for (const Line& line : section.lines) {
      // A damaged line defines nothing, so `Volume=3` followed by `Volume=x` still gives 3.
      if (line.Defines(name)) {
        value = line.value;
      }
    }
  }
  return value;
}

void SettingsText::Set(std::string_view key, std::string_view name, const SettingValue& value) {
  // Ends up at the last definition, the one that Get returns. Changing an earlier one would have
  // no effect.
  Line* current = nullptr;
  for (Section& section : sections_) {
    if (!IsKey(section.key, key)) {
      continue;
    }
    for (Line& line : section.lines) {
      if (line.Defines(name)) {
        current = &line;
      }
    }
  }
  // This text replaces the whole line, along with any comment behind the value. If the value is
  // equal the old line stays, so setting 16 over `0x10` keeps the hexadecimal spelling.
  Line changed{std::string(name) + '=' + FormatValue(value), std::string(name), value};
  if (current == nullptr) {
    // Comments at a section's end usually introduce the next one.
    std::vector<Line>& lines = FindOrAddSection(key).lines;
    // Finds the last line that is neither blank nor a comment; `base()` is the place just behind
    // it. With a heading, `A=1`, a blank line and `; next`, the new line goes after `A=1`. The
    // heading itself counts, so an otherwise empty section works too.
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const Line& line) { return !IsBlankOrComment(line.text); });
    lines.insert(last.base(), std::move(changed));
  } else if (current->value != value) {
    *current = std::move(changed);
  }
}

// Removes every definition in every section of this key, because an earlier duplicate would
// otherwise come back into force.
bool SettingsText::DeleteValue(std::string_view key, std::string_view name) {
  size_t count = 0;
  for (Section& section : sections_) {
    if (IsKey(section.key, key)) {
      count +=
          std::erase_if(section.lines, [name](const Line& line) { return line.Defines(name); });
    }
  }
  return count > 0;
}

bool SettingsText::Line::Defines(std::string_view valueName) const {
  return value && EqualsNoCase(name, valueName);
}

SettingsText::Line SettingsText::ParseLine(std::string_view text) {
  Line line{std::string(text), {}, std::nullopt};
  const size_t equals = text.find('=');
  if (equals != std::string_view::npos && !IsBlankOrComment(text)) {
    const std::string_view value = Trim(text.substr(equals + 1));
    line.name = Trim(text.substr(0, equals));
    line.value = value.starts_with('"') ? ParseQuoted(value) : ParseDword(value);
  }
  return line;
}

SettingsText::Section& SettingsText::FindOrAddSection(std::string_view key) {
  const auto found = std::ranges::find_if(
      sections_, [key](const Section& section) { return IsKey(section.key, key); });
  if (found != sections_.end()) {
    return *found;
  }
  std::vector<Line>& before = sections_.back().lines;
  // A blank line sets the new section off, unless the text is empty or already ends with one.
  if (!before.empty() && !Trim(before.back().text).empty()) {
    before.emplace_back();
  }
  // The heading must be among the lines too, since ToString writes lines and not `key`. Adding a
  // section may move the others, so references to sections or their lines do not outlive this
  // call.
  sections_.push_back({std::string(key), {ParseLine('[' + std::string(key) + ']')}});
  return sections_.back();
}

}  // namespace velafon
