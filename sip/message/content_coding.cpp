/*
 * Reads a coding name up to the first character that is not a token character, and for CEncoding a
 * preference behind it; names compare without regard to case.
 */
#include "sip/message/content_coding.h"

#include "platform/text.h"
#include "sip/message/escape.h"
#include "sip/message/lexer.h"

namespace velafon {

int CContentCoding::Parse(std::string_view& text) {
  m_strName = TakeWhile(text, CC_TOKEN);
  return m_strName.empty() ? ParseFailure("Unrecognized content-coding in:", text) : kParseOk;
}

std::string CContentCoding::EncodeEscaped() const {
  return EscapeString(m_strName);
}

bool CContentCoding::HasName(std::string_view name) const {
  return EqualsNoCase(m_strName, name);
}

int CEncoding::Parse(std::string_view& text) {
  // The reset comes first so that a failure on the name leaves no preference from an earlier
  // parse.
  m_q = CQValue();
  m_strName = TakeWhile(text, CC_TOKEN);
  return m_strName.empty() ? ParseFailure("Unrecognized content-coding/Accept in:", text)
                           : m_q.ParseAsParameter(text);
}

std::string CEncoding::EncodeEscaped() const {
  return CContentCoding::EncodeEscaped() + m_q.EncodeAsParameter();
}

}  // namespace velafon
