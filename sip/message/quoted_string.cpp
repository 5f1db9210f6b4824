#include "sip/message/quoted_string.h"

#include "platform/text.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"
#include "sip/message/text_conversion.h"

namespace velafon {
namespace {

enum class Spaces { kPlain, kPaired };

std::string WithQuotedPairs(std::string_view value, Spaces spaces) {
  std::string text;
  for (const char character : OnOneLine(value)) {
    if (character == '"' || character == '\\' || IsAsciiControl(character) ||
        (character == ' ' && spaces == Spaces::kPaired)) {
      text += '\\';
    }
    text += character;
  }
  return text;
}

size_t FindClosingQuote(std::string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      return i;
    }
    if (text[i] == '\\') {
      ++i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

void CQuotedString::SetText(std::string_view text) {
  text_ = text;
  Decode();
}

void CQuotedString::Decode() {
  value_ = ReceivedBytesToText(text_);
  size_t length = 0;
  for (size_t i = 0; i < value_.size(); ++i) {
    if (value_[i] == '\\' && i + 1 < value_.size()) {
      ++i;
    }
    value_[length++] = value_[i];
  }
  value_.resize(length);
}

int CQuotedString::Parse(std::string_view& text) {
  const size_t end = text.starts_with('"') ? FindClosingQuote(text) : std::string_view::npos;
  if (end == std::string_view::npos) {
    SetText({});
    return ParseFailure("This is not a quoted string:", text);
  }
  SetText(text.substr(1, end - 1));
  text.remove_prefix(end + 1);
  return kParseOk;
}

std::string CQuotedString::Encode() const {
  return QuoteString(value_);
}

std::string CQuotedString::EncodeEscaped() const {
  return '"' + EscapeString(WithQuotedPairs(value_, Spaces::kPaired)) + '"';
}

std::string QuoteString(std::string_view value) {
  return '"' + WithQuotedPairs(value, Spaces::kPlain) + '"';
}

std::string TokenOrQuotedString(std::string_view value) {
  return !value.empty() && IsAllOfClass(value, CC_TOKEN) ? std::string(value) : QuoteString(value);
}

}  // namespace velafon
