#include "sip/message/headers/numbers.h"

#include "sip/message/lexer.h"

namespace velafon {
namespace {

bool TakeNumber(std::string_view& text, uint32_t& field) {
  const auto number = ParseUnsigned(text);
  field = number.value_or(field);
  return number.has_value();
}

}  // namespace

int CHeaderContentLength::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailEmpty();
  }
  return TakeNumber(value, m_nLength) && IsAllOfClass(value, CC_BLANK) ? kParseOk
                                                                       : FailParse(value);
}

int CHeaderExpires::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailEmpty();
  }
  if (!HasCharClass(value.front(), CC_DIGIT)) {
    return ParseFailure("Invalid Expires header:", value);
  }
  return TakeNumber(value, m_nSeconds) ? kParseOk
                                       : ParseFailure("Invalid delta-seconds in Expires:", value);
}

int CHeaderMaxForwards::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailEmpty();
  }
  return TakeNumber(value, m_nHops) ? kParseOk : FailParse(value);
}

int CHeaderMIMEVersion::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailEmpty();
  }
  const bool parsed =
      TakeNumber(value, m_nMajor) && SkipMark(value, '.') && TakeNumber(value, m_nMinor);
  return parsed ? kParseOk : FailParse(value);
}

std::string CHeaderMIMEVersion::Encode() const {
  return std::to_string(m_nMajor) + '.' + std::to_string(m_nMinor);
}

}  // namespace velafon
