#pragma once

#include "core/ip_address_port.h"
#include "sip/message/url.h"
#include "sip/stack/digest/digest_challenge.h"

namespace velafon {

/// Whether a challenge to a request may be answered with the proxy's account. Any other peer that
/// got the answer to a nonce of its own could try passwords against it offline, so only a request
/// that went to the outbound proxy, or to the proxy's domain, qualifies, and when a domain is set
/// the challenge must be in that realm, or in the one in which the proxy registered the phone.
bool MayAnswerWithProxyAccount(const CDigestChallenge& challenge, const CSIPURL& requestURI,
                               IPAddressPort destination);

}  // namespace velafon
