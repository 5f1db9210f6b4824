/*
 * Writes characters as %-escapes and resolves them again. The three escaping functions differ in
 * the predicate they give EscapeIf, and the two unescaping ones in what they make of a failure in
 * TryUnescape.
 */
#include "sip/message/escape.h"

#include <optional>

#include "platform/text.h"
#include "sip/message/lexer.h"
#include "sip/message/parse_log.h"

namespace velafon {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr int kHexBase = 16;
constexpr size_t kDigitsPerEscape = 2;

template <class Predicate>
std::string EscapeIf(std::string_view text, Predicate needsEscape) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char character : text) {
    if (needsEscape(character)) {
      // A char can be negative, so it becomes unsigned before it is split into digits: "<" is 60,
      // 60 / 16 is 3 and 60 % 16 is 12, giving "%3c".
      const auto code = static_cast<unsigned char>(character);
      escaped += {'%', kHexDigits[code / kHexBase], kHexDigits[code % kHexBase]};
    } else {
      escaped += character;
    }
  }
  return escaped;
}

std::optional<std::string> TryUnescape(std::string_view text) {
  std::string plain(TakeUntil(text, "%"));
  while (SkipChar(text, '%')) {
    const auto code = ParseNumber<unsigned char>(text.substr(0, kDigitsPerEscape), kHexBase);
    // The length check rejects a cut-off "%4", whose single digit could pass as a number.
    if (!code || text.size() < kDigitsPerEscape) {
      return std::nullopt;
    }
    text.remove_prefix(kDigitsPerEscape);
    plain += static_cast<char>(*code);
    plain += TakeUntil(text, "%");
  }
  return plain;
}

}  // namespace

std::string EscapeString(std::string_view text) {
  return EscapeIf(text, [](char c) { return HasCharClass(c, CC_ESCAPE | CC_CONTROL); });
}

std::string EscapeURLComponent(std::string_view text) {
  return EscapeIf(text, [](char c) {
    return c == '@' || HasCharClass(c, CC_ESCAPE | CC_CONTROL | CC_NON_ASCII);
  });
}

std::string EscapeURLDelimiters(std::string_view text) {
  return EscapeIf(text, [](char c) { return c == '<' || c == '>' || HasCharClass(c, CC_CONTROL); });
}

std::string UnescapeString(std::string_view text) {
  auto plain = TryUnescape(text);
  if (!plain) {
    LogParserNotice("Erroneous use of % in Escaped string: ", text);
    return {};
  }
  return std::move(*plain);
}

// Falling back to the text itself keeps two different malformed spellings unequal; UnescapeString
// would give an empty text for both.
std::string UnescapeToCompare(std::string_view text) {
  auto plain = TryUnescape(text);
  return plain ? std::move(*plain) : std::string(text);
}

}  // namespace velafon
