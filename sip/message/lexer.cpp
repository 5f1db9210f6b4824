/*
 * Cuts words, tokens and numbers from the front of a text for the parsers of headers and their
 * elements. The pieces returned are views into the caller's characters, which must outlive them;
 * OnOneLine alone builds a new string. Functions that take the view by reference advance it past
 * what they read, while those that take it by value leave the caller's view alone and, where
 * needed, return an end index. Character sets are given as a mask of classes or as a string of
 * delimiters.
 */
#include "sip/message/lexer.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace velafon {
namespace {

constexpr size_t kStatusCodeLength = 3;

bool IsLineBreak(char character) {
  return character == '\r' || character == '\n';
}

/// Unlike find_first_of, it does not search the delimiters again for each character.
size_t FindAnyOf(std::string_view text, std::string_view delimiters) {
  std::array<bool, kCharClasses.size()> isDelimiter{};
  // The unsigned type keeps a character above 127 from becoming a negative index.
  for (const unsigned char delimiter : delimiters) {
    isDelimiter[delimiter] = true;
  }
  size_t index = 0;
  while (index < text.size() && !isDelimiter[static_cast<unsigned char>(text[index])]) {
    ++index;
  }
  return index;
}

}  // namespace

std::string_view TakeUntil(std::string_view& text, std::string_view delimiters) {
  // Most calls have one delimiter, which the library finds fastest.
  const size_t end =
      delimiters.size() == 1 ? text.find(delimiters.front()) : FindAnyOf(text, delimiters);
  // Without a delimiter the end is npos from find but the text's size from FindAnyOf; substr
  // returns the whole text for both.
  const std::string_view head = text.substr(0, end);
  text.remove_prefix(head.size());
  return head;
}

std::optional<FoundWord> ExtractWord(std::string_view text, std::string_view delimiters,
                                     bool skipLeading) {
  const size_t begin = skipLeading ? text.find_first_not_of(delimiters) : 0;
  // Covers an empty text and also npos, which is what a text of nothing but delimiters gives.
  if (begin >= text.size()) {
    return std::nullopt;
  }
  // The search starts behind the first character, so a delimiter there does not end the word:
  // ",a,b" without skipLeading gives ",a" with end 2.
  const size_t end = std::min(text.find_first_of(delimiters, begin + 1), text.size());
  return FoundWord{text.substr(begin, end - begin), end};
}

std::optional<std::string_view> SplitAtDelimiter(std::string_view& text,
                                                 std::string_view delimiters, bool trimLeading) {
  if (trimLeading) {
    // For a text of delimiters only, min turns npos into the text's size; removing more than the
    // size would be undefined.
    text.remove_prefix(std::min(text.find_first_not_of(delimiters), text.size()));
  }
  if (text.empty()) {
    return std::nullopt;
  }
  return TakeUntil(text, delimiters);
}

std::optional<std::string_view> ExtractToken(std::string_view& text, bool skipSeparators) {
  if (skipSeparators) {
    TakeWhile(text, CC_SEPARATOR);
  }
  const std::string_view token = TakeWhile(text, CC_TOKEN);
  if (token.empty()) {
    return std::nullopt;
  }
  return token;
}

std::optional<FoundWord> ExtractTokenAt(std::string_view text, bool skipSeparators) {
  if (text.empty()) {
    return std::nullopt;
  }
  std::string_view rest = text;
  const std::string_view token = ExtractToken(rest, skipSeparators).value_or("");
  // The index counts skipped separators too: in ", ab;" the token is "ab" and the end is 5 - 1 =
  // 4.
  return FoundWord{token, text.size() - rest.size()};
}

std::optional<std::string_view> ExtractStatusCode(std::string_view& text,
                                                  std::string_view delimiters) {
  const auto found = ExtractWord(text, delimiters, /*skipLeading=*/true);
  // The length of the whole word is tested, so "2000" is refused and not read as 200.
  if (!found || found->word.size() != kStatusCodeLength || !IsAllDigits(found->word) ||
      found->word.starts_with('0')) {
    return std::nullopt;
  }
  text.remove_prefix(found->end);
  return found->word;
}

std::optional<uint32_t> ParseUnsigned(std::string_view& text) {
  return ConsumeNumber<uint32_t>(text);
}

std::optional<uint32_t> LeadingUnsigned(std::string_view text) {
  return ParseUnsigned(text);
}

bool IsAllOfClass(std::string_view text, uint32_t mask) {
  TakeWhile(text, mask);
  return text.empty();
}

bool IsAllDigits(std::string_view text) {
  return IsAllOfClass(text, CC_DIGIT);
}

bool IsAllLetters(std::string_view text) {
  return IsAllOfClass(text, CC_LETTER);
}

void TrimBlanks(std::string_view& text) {
  SkipBlanks(text);
  TrimEnd(text, CC_BLANK);
}

void TrimWhiteSpace(std::string_view& text) {
  TakeWhile(text, CC_WHITE_SPACE);
  TrimEnd(text, CC_WHITE_SPACE);
}

void TrimEnd(std::string_view& text, uint32_t mask) {
  while (!text.empty() && HasCharClass(text.back(), mask)) {
    text.remove_suffix(1);
  }
}

void SkipListItem(std::string_view& text) {
  bool quoted = false;
  bool bracketed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char character = text[i];
    if (quoted) {
      // A backslash takes the next character with it, so an escaped quote does not close the
      // string.
      i += character == '\\' ? 1 : 0;
      quoted = character != '"';
    } else if (character == '"') {
      quoted = true;
    } else if (bracketed || character == '<') {
      // The quote test comes first, so a quoted '>' does not close the brackets. From "<x,y>, c"
      // only " c" remains.
      bracketed = character != '>';
    } else if (character == ',') {
      text.remove_prefix(i + 1);
      return;
    }
  }
  // With no such comma, or with a quote or bracket left open, the whole text is dropped.
  text = {};
}

bool HasLineBreak(std::string_view text) {
  return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

std::string OnOneLine(std::string_view text) {
  std::string line(text);
  std::ranges::replace_if(line, IsLineBreak, ' ');
  return line;
}

}  // namespace velafon
