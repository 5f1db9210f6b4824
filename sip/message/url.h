#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sip/message/host_port.h"
#include "sip/message/ttl.h"
#include "sip/message/url_headers.h"
#include "sip/message/url_parameters.h"
#include "sip/message/user_info.h"

namespace velafon {

/// A SIP URL (RFC 3261, 19.1). A text with any other scheme, or none, is kept as opaque text.
/// The userinfo and the parameters are written as they were spelled.
class CSIPURL : public CSIPElement {
 public:
  /// Replaces what the URL held, and ignores whatever follows the URL in `text`. Besides
  /// SIP_PARSE_ERROR, a bad known parameter gives kParseBadRequest or kParseNotImplemented.
  int Parse(std::string_view text);
  /// Like Parse, and leaves in `text` what follows a sip: URL.
  int ParsePrefix(std::string_view& text);

  /// Both text forms are the escaped one. Port 5060 and transport udp are left out.
  std::string Encode() const override { return ToEscapedString(); }
  std::string EncodeEscaped() const override;
  /// Always with the port, never with the method and the headers.
  std::string EncodeNoMethod() const;

  /// Close to RFC 3261, 19.1.4, but an absent port equals 5060, an absent transport equals udp,
  /// and headers or other parameters that only one URL has do not count. Nor does the tag.
  bool IsEqual(const CSIPURL& other) const;
  bool IsEqualWithTag(const CSIPURL& other) const;
  /// A text that every URL equal to this one has as well, so that URLs can be found among many by
  /// it and then compared: the scheme, the user, the host and the port.
  std::string GetComparisonKey() const;

  /// The transport parameter, or "UDP".
  std::string GetTransport() const { return m_pTransport.value_or("UDP"); }
  /// Whether a parameter without a field of its own, such as "lr", is present.
  bool HasParameter(std::string_view name) const;

  void SetUserInfo(std::optional<CUserInfo> userInfo) { m_pUserInfo = std::move(userInfo); }
  void ClearTransport() { m_pTransport.reset(); }
  void ClearHeadersTransportMethod();
  /// Also removes the headers.
  void ResetTtlMaddrMethod();

  /// When this is false, only m_strText counts.
  bool m_bSIP = false;
  /// The text that was last parsed.
  std::string m_strText;
  std::optional<std::string> m_pTransport;
  int m_nTtl = kNoTtl;
  std::optional<CHost> m_pMaddr;
  /// The value of the user parameter; the user part is in m_pUserInfo.
  std::string m_strUser;
  std::string m_strMethod;
  std::string m_strTag;
  std::optional<CUserInfo> m_pUserInfo;
  CHostPort m_hostPort;
  std::optional<CURLParameters> m_pParams;
  std::optional<CURLHeaders> m_pHeaders;

 private:
  enum class Form { kFull, kNoMethod };

  int ParseAfterScheme(std::string_view& text);
  int ParseParameters(std::string_view& text);
  int TakeKnownParameters(CURLParameters& parameters);
  std::string Write(Form form) const;
};

enum class SIPTransport { kTCP, kUDP };

constexpr std::string_view GetTransportName(SIPTransport transport) {
  return transport == SIPTransport::kTCP ? "TCP" : "UDP";
}

/// The transport of a call to `url`: UDP unless it asks for TCP, also when it names one that the
/// phone does not speak.
SIPTransport GetCallTransport(const CSIPURL& url);

namespace sip {

/// Whether `address` is, as a whole, a SIP URL that this phone can call: over UDP or TCP, and to
/// a dotted address unless an outbound proxy resolves names for it.
bool AfxIsValidSIPAddress(std::string_view address);

}  // namespace sip

}  // namespace velafon
