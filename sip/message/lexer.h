#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sip/message/char_class.h"

namespace velafon {

// These functions cut pieces from the front of a text. One that fails leaves the text as it was,
// unless it says otherwise.

/// A piece of a text, with the index just behind it.
struct FoundWord {
  std::string_view word;
  size_t end = 0;
};

/// Removes and returns the leading run, possibly empty, of characters in the classes of `mask`.
constexpr std::string_view TakeWhile(std::string_view& text, uint32_t mask) {
  size_t length = 0;
  while (length < text.size() && HasCharClass(text[length], mask)) {
    ++length;
  }
  const std::string_view run = text.substr(0, length);
  text.remove_prefix(length);
  return run;
}

/// Removes and returns what stands before the first character in the classes of `mask`.
constexpr std::string_view TakeUntilClass(std::string_view& text, uint32_t mask) {
  size_t length = 0;
  while (length < text.size() && !HasCharClass(text[length], mask)) {
    ++length;
  }
  const std::string_view run = text.substr(0, length);
  text.remove_prefix(length);
  return run;
}

/// Removes `character` if the text begins with it.
constexpr bool SkipChar(std::string_view& text, char character) {
  if (!text.starts_with(character)) {
    return false;
  }
  text.remove_prefix(1);
  return true;
}

constexpr void SkipBlanks(std::string_view& text) {
  TakeWhile(text, CC_BLANK);
}

/// Removes leading blanks, then `mark` with the blanks behind it if it comes next.
constexpr bool SkipMark(std::string_view& text, char mark) {
  SkipBlanks(text);
  if (!SkipChar(text, mark)) {
    return false;
  }
  SkipBlanks(text);
  return true;
}

/// Removes and returns what stands before the first of the `delimiters`: possibly nothing, or all.
std::string_view TakeUntil(std::string_view& text, std::string_view delimiters);

/// Finds the first word. Without `skipLeading` the first character belongs to it in any case.
std::optional<FoundWord> ExtractWord(std::string_view text, std::string_view delimiters,
                                     bool skipLeading);

/// Like TakeUntil, but fails for a text that is empty after the optional trimming.
std::optional<std::string_view> SplitAtDelimiter(std::string_view& text,
                                                 std::string_view delimiters,
                                                 bool trimLeading = false);

/// Takes a token. Skipped separators stay removed even when no token follows them.
std::optional<std::string_view> ExtractToken(std::string_view& text, bool skipSeparators = false);

/// Finds the first token, which may be empty; fails only for an empty text.
std::optional<FoundWord> ExtractTokenAt(std::string_view text, bool skipSeparators);

/// Takes the next word if it is three digits, the first of them not 0.
std::optional<std::string_view> ExtractStatusCode(std::string_view& text,
                                                  std::string_view delimiters);

/// Takes the leading decimal digits; fails when there are none or they exceed 32 bits.
std::optional<uint32_t> ParseUnsigned(std::string_view& text);

/// Like ParseUnsigned, for a text whose rest is of no interest.
std::optional<uint32_t> LeadingUnsigned(std::string_view text);

/// These three are true for an empty text.
bool IsAllOfClass(std::string_view text, uint32_t mask);
bool IsAllDigits(std::string_view text);
bool IsAllLetters(std::string_view text);

/// Removes spaces and tabs at both ends.
void TrimBlanks(std::string_view& text);
/// Removes all white space at both ends.
void TrimWhiteSpace(std::string_view& text);
/// Removes the characters in the classes of `mask` from the end.
void TrimEnd(std::string_view& text, uint32_t mask);

/// Removes the text up to the next comma that stands outside a quoted string or angle brackets,
/// and that comma: the rest of a list item that could not be read.
void SkipListItem(std::string_view& text);

bool HasLineBreak(std::string_view text);
/// The text with a space for every CR and LF, so that it cannot end the line it is written into.
std::string OnOneLine(std::string_view text);

}  // namespace velafon
