#pragma once

// Operations on UTF-8 text. None of them looks at the locale.

#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

constexpr bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsAsciiControl(char c) {
  return static_cast<unsigned char>(c) < ' ' || c == '\x7F';
}

constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Case is that of the ASCII letters only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
/// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareNoCase(std::string_view a, std::string_view b);

std::string_view TrimLeft(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view TrimRight(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view Trim(std::string_view text, std::string_view characters = kWhiteSpace);

/// The pieces between the separators, empty ones included; always at least one.
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> pieces, std::string_view separator);

/// Removes `prefix` from the front of `text` if it is there.
bool ConsumePrefix(std::string_view& text, std::string_view prefix);

/// Removes a number from the front of `text`. Fails, leaving `text` alone, if there is none or it
/// does not fit `T`.
template <typename T>
std::optional<T> ConsumeNumber(std::string_view& text, int base = 10) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc()) {
    return std::nullopt;
  }
  text.remove_prefix(end - text.data());
  return value;
}

/// The number that is the whole of `text`.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, int base = 10) {
  const std::optional<T> value = ConsumeNumber<T>(text, base);
  return text.empty() ? value : std::nullopt;
}

/// Removes one character from the front of a text that is not empty. An octet that does not start
/// a well-formed sequence (RFC 3629) is removed alone and gives nothing.
std::optional<char32_t> ConsumeCharacter(std::string_view& text);
void AppendCharacter(std::string& text, char32_t character);

size_t CountCharacters(std::string_view text);
/// At most the first `count` characters.
std::string_view FirstCharacters(std::string_view text, size_t count);

/// For files and wire formats. What is ill-formed becomes U+FFFD; what Latin-1 lacks becomes "?".
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);
std::string ToLatin1(std::string_view text);
std::string FromLatin1(std::string_view octets);

}  // namespace velafon
