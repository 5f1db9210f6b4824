#pragma once

#include "sip/stack/digest/digest_challenge.h"
#include "sip/stack/packet/packet_in.h"
#include "sip/stack/packet/packet_out.h"

namespace velafon {

/// The challenge in a response to a request of a call, if it may be answered with the proxy's
/// account; else null. Any other peer that got the answer to a nonce of its own could try passwords
/// against it offline, so only a request that went to the outbound proxy, or to the proxy's
/// domain, qualifies, and when a domain is set the challenge must be in that realm, or in the one
/// in which the registrar challenged the phone's REGISTER. A proxy's own challenge is answered
/// only while the phone registers there.
const CDigestChallenge* GetChallengeForAccount(const CPacketSIP2& response,
                                               CPacketOutSIP2& request);

}  // namespace velafon
