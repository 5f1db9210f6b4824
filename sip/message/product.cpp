#include "sip/message/product.h"

#include "platform/text.h"
#include "sip/message/lexer.h"

namespace velafon {

int CProduct::Parse(std::string_view& text) {
  m_strVersion.clear();
  m_strName = TakeWhile(text, CC_TOKEN);
  if (m_strName.empty()) {
    return ParseFailure("Unrecognized product-name in:", text);
  }
  if (!SkipMark(text, '/')) {
    return kParseOk;
  }
  m_strVersion = TakeWhile(text, CC_TOKEN);
  return m_strVersion.empty() ? ParseFailure("Unrecognized product-version in:", text) : kParseOk;
}

std::string CProduct::Encode() const {
  return m_strVersion.empty() ? m_strName : m_strName + '/' + m_strVersion;
}

bool CProduct::HasName(std::string_view name) const {
  return EqualsNoCase(m_strName, name);
}

bool CProduct::Equals(const CProduct& other) const {
  return HasName(other.m_strName) && EqualsNoCase(m_strVersion, other.m_strVersion);
}

}  // namespace velafon
