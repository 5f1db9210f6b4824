#include "sip/stack/digest/digest_client.h"

#include <utility>

#include "platform/text.h"
#include "sip/message/lexer.h"
#include "sip/message/quoted_string.h"
#include "sip/stack/digest/digest_hash.h"
#include "sip/stack/packet/packet_out.h"
#include "sip/stack/sip_core.h"

namespace velafon {

bool CDigestClient::Authenticate(bool isProxy, const CDigestChallenge& challenge,
                                 std::string_view method, std::string_view uri,
                                 const SIPCredentials& account) {
  *this = CDigestClient();
  if (!EqualsNoCase(challenge.scheme, "Digest")) {
    return false;
  }
  isProxy_ = isProxy;
  challenge_ = challenge;
  user_ = account.user;
  cnonce_ = challenge.qop.empty() ? "" : CProtocolSIPCore::MakeTag();
  ha1_ = DigestCalcHA1(challenge.algorithm, user_, challenge.realm, account.password,
                       challenge.nonce, cnonce_);
  return Reauthenticate(method, uri);
}

bool CDigestClient::Reauthenticate(std::string_view method, std::string_view uri) {
  headerText_.clear();
  if (ha1_.empty()) {
    return false;
  }
  const std::string_view qop = cnonce_.empty() ? "" : "auth";
  const std::string_view nonceCount = cnonce_.empty() ? "" : "00000001";
  const std::string response =
      DigestCalcResponse(ha1_, challenge_.nonce, nonceCount, cnonce_, qop, method, uri);

  const struct {
    std::string_view name;
    std::string_view value;
    bool required = false;
  } items[] = {{"username", user_, true},
               {"realm", challenge_.realm, true},
               {"nonce", challenge_.nonce, true},
               {"uri", uri, true},
               {"response", response, true},
               {"algorithm", challenge_.algorithm},
               {"cnonce", cnonce_},
               {"opaque", challenge_.opaque},
               {"qop", qop},
               {"nc", nonceCount}};
  std::string text = isProxy_ ? "Proxy-Authorization: Digest" : "Authorization: Digest";
  char separator = ' ';
  for (const auto& [name, value, required] : items) {
    if (HasLineBreak(value)) {
      return false;
    }
    if (required || !value.empty()) {
      text += std::exchange(separator, ',');
      text.append(name).append("=").append(QuoteString(value));
    }
  }
  headerText_ = std::move(text);
  return true;
}

void CDigestClient::Sign(CPacketOutSIP2& request) {
  const CRequestLine& line = request.GetRequestLine();
  Reauthenticate(line.GetMethodText(), line.m_strURI);
  ApplyTo(request);
}

void CDigestClient::ApplyTo(CPacketOutSIP2& request) const {
  request.m_strExtraHeaders = headerText_;
}

}  // namespace velafon
