/*
 * Splits the userinfo at its first colon and keeps both halves as spelled; decoding is left to
 * reading and comparing.
 */
#include "sip/message/user_info.h"

#include "sip/message/escape.h"
#include "sip/message/lexer.h"

namespace velafon {

int CUserInfo::Parse(std::string_view text) {
  m_strUser = TakeUntil(text, ":");
  // TakeUntil leaves the colon in place, so "alice:" gives an empty password and "alice" gives
  // none.
  m_pPassword = SkipChar(text, ':') ? std::optional<std::string>(text) : std::nullopt;
  return kParseOk;
}

std::string CUserInfo::GetUser() const {
  return UnescapeString(m_strUser);
}

std::string CUserInfo::Encode() const {
  // UnescapeString would log a malformed password.
  return m_pPassword ? GetUser() + ':' + UnescapeToCompare(*m_pPassword) : GetUser();
}

std::string CUserInfo::EncodeEscaped() const {
  return EscapeURLDelimiters(m_pPassword ? m_strUser + ':' + *m_pPassword : m_strUser);
}

bool CUserInfo::Equals(const CUserInfo& other) const {
  // Without this test a missing password would equal an empty one, as both become "" below.
  return m_pPassword.has_value() == other.m_pPassword.has_value() &&
         UnescapeToCompare(m_pPassword.value_or("")) ==
             UnescapeToCompare(other.m_pPassword.value_or("")) &&
         UnescapeToCompare(m_strUser) == UnescapeToCompare(other.m_strUser);
}

}  // namespace velafon
