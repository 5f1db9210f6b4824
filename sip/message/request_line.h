#pragma once

#include <string>
#include <string_view>

#include "sip/message/method.h"
#include "sip/message/sip_version.h"
#include "sip/message/url.h"

namespace velafon {

/// The first line of a request (RFC 3261, 7.1), without its line end.
class CRequestLine : public CSIPElement {
 public:
  CRequestLine() = default;
  /// The Request-URI is written as given, even if it does not parse.
  CRequestLine(ESIPMethod method, std::string_view uri);

  /// Any token is a method: one that is not known becomes SIP_METHOD_UNKNOWN and keeps its name.
  int Parse(std::string_view& line);
  std::string Encode() const override;
  std::string EncodeEscaped() const override { return Encode(); }

  std::string_view GetMethodText() const { return GetMethodName(m_eMethod, m_strMethod); }

  std::string m_strURI;
  ESIPMethod m_eMethod = SIP_METHOD_UNKNOWN;
  /// The method as it was received.
  std::string m_strMethod;
  CSIPURL m_url;
  CSIPVersion m_version;
};

}  // namespace velafon
