/*
 * Cuts the value of a c= line into three fields and a rest, and joins them again with single
 * spaces.
 */
#include "sip/message/sdp/connection.h"

#include "sip/message/sdp/fields.h"

namespace velafon {

int CSDP_Connection::Parse(std::string_view& text) {
  m_strNetType = TakeSDPField(text);
  m_strAddrType = TakeSDPField(text);
  m_strAddress = TakeSDPField(text);
  m_strExtra = text;
  text = {};
  // The fields fill from the left, so a missing one leaves the address empty.
  return m_strAddress.empty() ? SIP_PARSE_ERROR : kParseOk;
}

std::string CSDP_Connection::Encode() const {
  const std::string text = m_strNetType + ' ' + m_strAddrType + ' ' + m_strAddress;
  return m_strExtra.empty() ? text : text + ' ' + m_strExtra;
}

bool CSDP_Connection::IsSet() const {
  return !m_strNetType.empty() && !m_strAddrType.empty() && !m_strAddress.empty();
}

}  // namespace velafon
