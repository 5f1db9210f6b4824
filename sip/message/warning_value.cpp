#include "sip/message/warning_value.h"

#include "sip/message/lexer.h"
#include "sip/message/tokens.h"

namespace velafon {

int CWarningValue::Parse(std::string_view& text) {
  const auto code = ExtractStatusCode(text, TOK_BLANKS);
  if (!code) {
    return ParseFailure("Unable to recognize warn-code:", text);
  }
  m_strCode = *code;
  SkipBlanks(text);
  if (m_agent.Parse(text) != kParseOk) {
    return ParseFailure("Unrecognized warn-agent:", text);
  }
  SkipBlanks(text);
  return m_text.Parse(text);
}

std::string CWarningValue::Encode() const {
  return m_strCode + ' ' + m_agent.ToString() + ' ' + m_text.Encode();
}

}  // namespace velafon
