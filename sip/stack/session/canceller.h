#pragma once

#include <string>

#include "core/protocol.h"
#include "sip/stack/digest/digest_client.h"
#include "sip/stack/packet/packet_events.h"

namespace velafon {

/// An INVITE that has no final response yet, and that the user no longer wants.
struct AbandonedINVITE {
  Ref<CPacketOutSIP2> invite;
  CDigestClient digest;
  std::string remoteTag;
  /// A provisional response has come.
  bool proceeding = false;
};

/// Takes an INVITE back after its call has ended for the user: with CANCEL as soon as that is
/// allowed, or with ACK and BYE if the callee answers first (RFC 3261, 9.1 and 15). It waits for
/// each step no longer than 64 * T1.
class CProtocolSIPCanceller final : public Protocol {
 public:
  explicit CProtocolSIPCanceller(AbandonedINVITE call);

  bool MatchesCallID(const CPacketSIP2& packet) const { return packet.GetCallID() == callId_; }

 private:
  std::string callId_;
};

}  // namespace velafon
