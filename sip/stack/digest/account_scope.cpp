#include "sip/stack/digest/account_scope.h"

#include <optional>

#include "core/ip_address_port.h"
#include "core/options.h"
#include "platform/text.h"
#include "sip/message/element.h"
#include "sip/message/url.h"
#include "sip/stack/sip_registration.h"

namespace velafon {
namespace {

bool MayAnswerWithProxyAccount(const CDigestChallenge& challenge, const CSIPURL& requestURI,
                               IPAddressPort destination) {
  const Options& options = GetOptions();
  const std::string_view domainText = Trim(options.ProxyDomain);
  const std::optional<CHostPort> domain =
      domainText.empty() ? std::nullopt : ParseAs<CHostPort>(domainText);
  const bool toProxy = options.IsOutboundProxyUsable() &&
                       destination == IPAddressPort{options.ProxyAddress.address,
                                                    static_cast<uint32_t>(options.ProxyPort)};
  const bool toDomain = domain && requestURI.m_hostPort.m_host.Equals(domain->m_host) &&
                        requestURI.m_hostPort.GetPort() == domain->GetPort();
  if (!toProxy && !toDomain) {
    return false;
  }
  if (domainText.empty() || (domain && EqualsNoCase(challenge.realm, domain->m_host.GetText()))) {
    return true;
  }
  // A domain that is set but cannot be read names no realm. Many registrars challenge in a realm of
  // their own, which the phone learns as it registers.
  const ISIPRegistration* registration = GetSIPRegistration();
  return registration && !challenge.realm.empty() && challenge.realm == registration->GetRealm();
}

}  // namespace

const CDigestChallenge* GetChallengeForAccount(const CPacketSIP2& response,
                                               CPacketOutSIP2& request) {
  const CDigestChallenge* challenge = response.GetChallenge();
  if (!challenge ||
      (response.HasSingleProxyChallenge() && !GetOptions().IsProxyRegistrationUsable()) ||
      !MayAnswerWithProxyAccount(*challenge, request.GetRequestLine().m_url,
                                 request.GetDestination())) {
    return nullptr;
  }
  return challenge;
}

}  // namespace velafon
