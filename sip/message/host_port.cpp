/*
 * Reads and writes a host with an optional port; the host's own grammar is left to CHost.
 */
#include "sip/message/host_port.h"

#include "sip/message/lexer.h"

namespace velafon {

int CHostPort::Parse(std::string_view& text, Colon colon) {
  // Reset first, so that a reused object does not keep its old port.
  m_nPort = kDefaultSIPPort;
  if (const int result = m_host.Parse(text); result != kParseOk) {
    return result;
  }
  const bool hasColon = colon == Colon::kSpaced ? SkipMark(text, ':') : SkipChar(text, ':');
  const std::string_view digits = hasColon ? TakeWhile(text, CC_DIGIT) : "";
  // "host:" without digits is accepted with port 5060, and its colon is consumed.
  if (digits.empty()) {
    return kParseOk;
  }
  const auto port = LeadingUnsigned(digits);
  if (!port || *port > kMaxPort) {
    return SIP_PARSE_ERROR;
  }
  m_nPort = *port;
  return kParseOk;
}

std::string CHostPort::Encode() const {
  return m_host.ToString() + ':' + std::to_string(GetPort());
}

bool CHostPort::Equals(const CHostPort& other) const {
  return m_nPort == other.m_nPort && m_host.Equals(other.m_host);
}

}  // namespace velafon
