#include "core/log_markup.h"

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr char kMarkupStart = '\x03';

std::string ColorDigits(LogColor color) {
  return Format("%02X%02X%02X", color.red, color.green, color.blue);
}

bool IsHarmless(char32_t character) {
  return character == '\t' || (character >= ' ' && character <= '~') || character >= 0xA0;
}

}  // namespace

std::string LogColor::ToMarkup() const {
  return Format("\x03{c%s}", ColorDigits(*this));
}

std::string LogTextStyle::ToMarkup() const {
  return Format("\x03{b%du%di%ds%dc%s}", bold, underline, italic, strikeOut,
                color ? ColorDigits(*color) : "S");
}

std::string StripLogMarkup(std::string_view text) {
  std::string plain;
  while (true) {
    const size_t start = text.find(kMarkupStart);
    plain += text.substr(0, start);
    const size_t end = text.find('}', start);
    if (end == std::string_view::npos) {
      return plain;
    }
    text.remove_prefix(end + 1);
  }
}

std::string PeerText::ToString() const {
  std::string safe;
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view before = rest;
    const std::optional<char32_t> character = ConsumeCharacter(rest);
    const std::string_view octets = before.substr(0, before.size() - rest.size());
    if (character && IsHarmless(*character)) {
      safe += octets;
      continue;
    }
    for (const char octet : octets) {
      safe += Format("\\x%02x", static_cast<uint8_t>(octet));
    }
  }
  return safe;
}

std::string PeerLines::ToString() const {
  std::string safe;
  std::string_view separator;
  for (const std::string_view line : Split(text, '\n')) {
    safe.append(separator).append(PeerText(TrimRight(line, "\r")).ToString());
    separator = "\n\t";
  }
  return safe;
}

}  // namespace velafon
