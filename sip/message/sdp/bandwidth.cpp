/*
 * Splits the value of a b= line at its colon; a plus is skipped, so "AS:+64" gives 64, and a
 * missing number becomes 0, which fails.
 */
#include "sip/message/sdp/bandwidth.h"

#include "sip/message/sdp/fields.h"

namespace velafon {

int CSDP_Bandwidth::Parse(std::string_view& text) {
  m_strModifier = TakeUntil(text, TOK_COLON);
  if (!SkipChar(text, ':')) {
    return SIP_PARSE_ERROR;
  }
  const std::string_view value = TakeUntil(text, TOK_BLANKS);
  m_nValue = LeadingUnsigned(value.substr(value.starts_with(TOK_PLUS) ? 1 : 0)).value_or(0);
  return m_nValue == 0 ? ParseFailure("Bad bandwidth:", value) : kParseOk;
}

}  // namespace velafon
