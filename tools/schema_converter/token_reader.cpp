/*
 * Cuts the text into tokens and holds one at a time as lookahead. Advance skips blanks and
 * comments before it splits off the next token, so line_ is the line of the current token, not of
 * the one last taken. The tokens are views into the text passed in, which must outlive the reader.
 */
#include "tools/schema_converter/token_reader.h"

#include <algorithm>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr std::string_view kCommentMark = "--";

bool IsWordCharacter(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-';
}

}  // namespace

bool TokenReader::Accept(std::string_view token) {
  if (token_ != token) {
    return false;
  }
  Advance();
  return true;
}

void TokenReader::Expect(std::string_view token) {
  if (!Accept(token)) {
    FailExpecting(Format("\"%s\"", token));
  }
}

std::string TokenReader::Take() {
  std::string token(token_);
  Advance();
  return token;
}

std::string TokenReader::TakeName() {
  if (AtEnd() || !IsAsciiLetter(token_.front())) {
    FailExpecting("a name");
  }
  return Take();
}

int64_t TokenReader::TakeNumber() {
  const std::optional<int64_t> number = ParseNumber<int64_t>(token_);
  if (!number) {
    FailExpecting("a number");
  }
  Advance();
  return number.value_or(0);
}

std::string TokenReader::TakeQuotedText() {
  if (token_.size() < 2 || !token_.starts_with('"')) {
    FailExpecting("a quoted text");
  }
  return std::string(Trim(Take(), "\""));
}

void TokenReader::Fail(std::string message) {
  if (!error_) {
    error_ = SchemaError{line_, std::move(message)};
  }
  // With both views empty, AtEnd holds from now on and further calls to Advance change nothing, so
  // the loops of the caller run out.
  rest_ = token_ = {};
}

void TokenReader::FailExpecting(std::string_view what) {
  Fail(Format("expected %s but found %s", what,
              AtEnd() ? "the end of the file" : Format("\"%s\"", token_)));
}

void TokenReader::Advance() {
  SkipBlanksAndComments();
  token_ = rest_.substr(0, MeasureToken());
  rest_.remove_prefix(token_.size());
}

void TokenReader::SkipBlanksAndComments() {
  while (!rest_.empty()) {
    if (ConsumePrefix(rest_, kCommentMark)) {
      // A comment ends with its line or at the next pair of hyphens.
      rest_.remove_prefix(std::min({rest_.find('\n'), rest_.find(kCommentMark), rest_.size()}));
      // If a line break ended the comment, it stays in place for the branch below to count.
      ConsumePrefix(rest_, kCommentMark);
    } else if (kWhiteSpace.find(rest_.front()) != std::string_view::npos) {
      line_ += rest_.front() == '\n' ? 1 : 0;
      rest_.remove_prefix(1);
    } else {
      return;
    }
  }
}

size_t TokenReader::MeasureToken() const {
  // The longer sign must come first, or "..." would be read as ".." and a single dot.
  for (const std::string_view sign : {"::=", "...", "..", "[["}) {
    if (rest_.starts_with(sign)) {
      return sign.size();
    }
  }
  if (rest_.starts_with('"')) {
    const size_t end = rest_.find_first_of("\"\n", 1);
    // An unclosed quote becomes a token of one character, which TakeQuotedText refuses.
    return end != std::string_view::npos && rest_[end] == '"' ? end + 1 : 1;
  }
  const std::string_view word(rest_.begin(), std::ranges::find_if_not(rest_, IsWordCharacter));
  // A hyphen counts as a word character, so -1 is one token, but a--b is cut at the comment and
  // gives a. The minimum of 1 turns other signs such as { into tokens; at the end of the text,
  // substr still yields an empty one.
  return std::max<size_t>(std::min(word.size(), word.find(kCommentMark)), 1);
}

}  // namespace velafon
