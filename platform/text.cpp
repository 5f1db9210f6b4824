/*
 * Compares, trims, splits and converts text without using the locale. Whatever reads characters
 * goes through ConsumeCharacter, which narrows the lenient decoder to real Unicode characters, and
 * FromUtf16 and FromLatin1 write through AppendCharacter, which does the same for output.
 * Ill-formed input therefore never stops a conversion: each bad octet is consumed alone and
 * replaced. Functions that return views point into the caller's text, which must outlive them.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf8_sequence.h"

namespace velafon {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
/// Each of a pair carries ten bits of the character's offset from the first supplementary one.
constexpr unsigned kBitsPerSurrogate = 10;
constexpr uint32_t kSurrogateMask = (1U << kBitsPerSurrogate) - 1;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCharacter = 0x10FFFF;

bool IsSurrogate(char32_t unit) {
  return unit >= kFirstHighSurrogate && unit <= kLastSurrogate;
}

bool IsLowSurrogate(char32_t unit) {
  return unit >= kFirstLowSurrogate && unit <= kLastSurrogate;
}

bool IsCharacter(char32_t value) {
  return value <= kLastCharacter && !IsSurrogate(value);
}

}  // namespace

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](char c) { return ToLower(c); });
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](char c) { return ToUpper(c); });
  return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a shorter text, which then fails on its size.
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size is checked first, since the subtraction below would wrap for a shorter text.
  return text.size() >= suffix.size() &&
         EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) {
      // Compared as unsigned octets, so those beyond ASCII sort after the letters: 0xC3 against
      // "z" gives 195 - 122 = 73.
      return static_cast<uint8_t>(ToLower(a[i])) - static_cast<uint8_t>(ToLower(b[i]));
    }
  }
  if (a.size() == b.size()) {
    return 0;
  }
  return a.size() < b.size() ? -1 : 1;
}

std::string_view TrimLeft(std::string_view text, std::string_view characters) {
  // When nothing but trimmed characters is found, npos is brought down to the size and the result
  // is empty.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view TrimRight(std::string_view text, std::string_view characters) {
  // If nothing is left to keep, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters) {
  return TrimRight(TrimLeft(text, characters), characters);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const size_t end = text.find(separator);
    // At the last piece `end` is npos and substr takes the rest. "a,,b" gives "a", "" and "b", and
    // an empty text gives one empty piece.
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      return pieces;
    }
    text.remove_prefix(end + 1);
  }
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    text.append(i == 0 ? "" : separator).append(pieces[i]);
  }
  return text;
}

bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

std::optional<char32_t> ConsumeCharacter(std::string_view& text) {
  const Utf8Char next = Utf8DecodeChar(text);
  // The decoder accepts surrogates and values beyond U+10FFFF, so they are refused here. ED A0 80
  // decodes to U+D800: ED goes alone, then A0 and 80 fail in turn, making three failures.
  if (next.result != Utf8Result::kOk || !IsCharacter(next.value)) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  text.remove_prefix(next.length);
  return next.value;
}

void AppendCharacter(std::string& text, char32_t character) {
  // Replacing bad values here keeps the encoder's output to four octets at most.
  Utf8EncodeChar(text, IsCharacter(character) ? character : kReplacementCharacter);
}

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (; !text.empty(); ++count) {
    // The result is ignored, so an ill-formed octet counts as one character, as it does in
    // ToUtf16.
    ConsumeCharacter(text);
  }
  return count;
}

std::string_view FirstCharacters(std::string_view text, size_t count) {
  std::string_view rest = text;
  for (; count > 0 && !rest.empty(); --count) {
    ConsumeCharacter(rest);
  }
  // What was consumed is the length to keep, so a well-formed sequence is never cut in two.
  return text.substr(0, text.size() - rest.size());
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  while (!text.empty()) {
    const char32_t character = ConsumeCharacter(text).value_or(kReplacementCharacter);
    if (character < kFirstSupplementary) {
      units += static_cast<char16_t>(character);
    } else {
      // U+1F600 has the offset 0xF600: its upper ten bits, 0x3D, give 0xD83D, and its lower ten,
      // 0x200, give 0xDE00.
      const char32_t offset = character - kFirstSupplementary;
      units += static_cast<char16_t>(kFirstHighSurrogate + (offset >> kBitsPerSurrogate));
      units += static_cast<char16_t>(kFirstLowSurrogate + (offset & kSurrogateMask));
    }
  }
  return units;
}

std::string FromUtf16(std::u16string_view units) {
  std::string text;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t character = units[i];
    // Only a high surrogate directly followed by a low one is joined. A lone one stays as it is
    // and becomes U+FFFD in AppendCharacter.
    if (IsSurrogate(character) && !IsLowSurrogate(character) && i + 1 < units.size() &&
        IsLowSurrogate(units[i + 1])) {
      character = kFirstSupplementary + ((character - kFirstHighSurrogate) << kBitsPerSurrogate) +
                  (units[++i] & kSurrogateMask);
    }
    AppendCharacter(text, character);
  }
  return text;
}

std::string ToLatin1(std::string_view text) {
  std::string octets;
  while (!text.empty()) {
    const char32_t character = ConsumeCharacter(text).value_or(kReplacementCharacter);
    // U+FFFD lies above Latin-1, so ill-formed octets also come out as "?".
    octets += character <= kLastLatin1 ? static_cast<char>(character) : '?';
  }
  return octets;
}

std::string FromLatin1(std::string_view octets) {
  std::string text;
  for (const char octet : octets) {
    // Without the cast, a signed char from 0x80 up would turn into a huge value and be replaced.
    // 0xE9 becomes C3 A9.
    AppendCharacter(text, static_cast<uint8_t>(octet));
  }
  return text;
}

}  // namespace velafon
