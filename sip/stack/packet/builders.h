#pragma once

#include <string>
#include <string_view>

#include "sip/stack/packet/packet_in.h"
#include "sip/stack/packet/packet_out.h"

namespace velafon {

// What all of the phone's requests, and all of its responses, have in common.

struct SIPStatus {
  std::string_view code;
  std::string_view reason;
};

inline constexpr SIPStatus kSIPTrying{"100", "Trying"};
inline constexpr SIPStatus kSIPRinging{"180", "Ringing"};
inline constexpr SIPStatus kSIPOK{"200", "OK"};
inline constexpr SIPStatus kSIPBadRequest{"400", "Bad Request"};
inline constexpr SIPStatus kSIPUnreadableSDP{"400", "Cannot parse this SDP message"};
inline constexpr SIPStatus kSIPMethodNotAllowed{"405", "Method Not Allowed"};
inline constexpr SIPStatus kSIPNoSuchCall{"481", "Call/Transaction Does Not Exist"};
inline constexpr SIPStatus kSIPLoopDetected{"482", "Loop Detected"};
inline constexpr SIPStatus kSIPBusyHere{"486", "Busy Here"};
inline constexpr SIPStatus kSIPRequestTerminated{"487", "Request terminated"};
inline constexpr SIPStatus kSIPNotAcceptableHere{"488", "Not Acceptable Here"};
inline constexpr SIPStatus kSIPServerError{"500", "Server Internal Error"};

/// What every request must carry besides Via and Max-Forwards (RFC 3261, 8.1.1).
struct SIPRequestFields {
  ESIPMethod method;
  std::string_view uri;
  const CTaggedNameAddr& from;
  const CTaggedNameAddr& to;
  std::string_view callId;
  uint32_t cseq;
  SIPTransport transport;
};

/// A request that begins a transaction of its own, and so has a new branch.
Ref<CPacketOutSIP2> MakeSIPRequest(const SIPRequestFields& fields);

/// The CANCEL of an INVITE, or the ACK of its failure, which repeat its Via and go where it went
/// (RFC 3261, 9.1 and 17.1.1.3).
Ref<CPacketOutSIP2> MakeSIPRequestLike(CPacketOutSIP2& invite, ESIPMethod method,
                                       const CTaggedNameAddr& to);

/// A response for the transaction, the transport and the connection of `request`, addressed as its
/// Via asks. A To without a tag gets `toTag`.
Ref<CPacketOutSIP2> MakeSIPResponse(const CPacketSIP2& request, SIPStatus status,
                                    std::string_view toTag = {});

/// The Contact at which the peers of a call reach the phone.
std::unique_ptr<CHeader> MakeSIPContact(SIPTransport transport = SIPTransport::kUDP);

}  // namespace velafon
