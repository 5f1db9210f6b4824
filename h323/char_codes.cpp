#include "h323/char_codes.h"

#include <cstdint>
#include <optional>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr char kEscape = '\x03';
constexpr size_t kEscapeDigits = 8;
constexpr char32_t kHighestPlainCode = 0xFF;

/// `text` starts behind the escape character.
char32_t ConsumeEscapedCode(std::string_view& text) {
  if (text.starts_with(kEscape)) {
    text.remove_prefix(1);
    return kEscape;
  }
  const std::string_view digits = text.substr(0, kEscapeDigits);
  const std::optional<uint32_t> code = ParseNumber<uint32_t>(digits, 16);
  if (!code || digits.size() < kEscapeDigits) {
    return kEscape;
  }
  text.remove_prefix(kEscapeDigits);
  return *code;
}

}  // namespace

std::string CharCodesToText(std::u32string_view codes) {
  std::string text;
  for (const char32_t code : codes) {
    if (code == kEscape) {
      text.append(2, kEscape);
    } else if (code == 0 || code > kHighestPlainCode) {
      text += kEscape + Format("%.8X", uint32_t{code});
    } else {
      AppendCharacter(text, code);
    }
  }
  return text;
}

std::u32string TextToCharCodes(std::string_view text) {
  std::u32string codes;
  while (true) {
    const size_t escape = text.find(kEscape);
    const std::u16string units = ToUtf16(text.substr(0, escape));
    codes.append(units.begin(), units.end());
    if (escape == std::string_view::npos) {
      return codes;
    }
    text.remove_prefix(escape + 1);
    codes += ConsumeEscapedCode(text);
  }
}

size_t CountCharCodesInText(std::string_view text) {
  return TextToCharCodes(text).size();
}

}  // namespace velafon
