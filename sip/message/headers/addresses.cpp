/*
 * Reads and writes a Contact value that is either the wildcard alone or whatever ElementHeader
 * reads.
 */
#include "sip/message/headers/addresses.h"

#include "sip/message/tokens.h"

namespace velafon {

int CHeaderContact::ParseValue(std::string_view& value) {
  if (value.empty()) {
    return FailParse(value);
  }
  // The whole value must equal the wildcard; with more text behind it, the value goes to
  // ElementHeader.
  m_bWildcard = value == TOK_STAR;
  if (m_bWildcard) {
    value = {};
    return kParseOk;
  }
  return ElementHeader::ParseValue(value);
}

std::string CHeaderContact::Encode() const {
  return m_bWildcard ? std::string(TOK_STAR) : m_value.ToString();
}

std::string CHeaderContact::EncodeEscaped() const {
  return m_bWildcard ? std::string(TOK_STAR) : m_value.ToEscapedString();
}

}  // namespace velafon
