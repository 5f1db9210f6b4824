#pragma once

#include <optional>
#include <string>

#include "core/protocol.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/session/dialog.h"

namespace velafon {

/// The INVITE of a call that the user no longer wants.
struct AbandonedINVITE {
  Ref<CPacketOutSIP2> invite;
  std::string remoteTag;
  /// A provisional response has come.
  bool proceeding = false;
  /// The INVITE has been answered and acknowledged, so the call is ended with BYE.
  std::optional<CDialog> dialog;
};

/// Takes an INVITE back after its call has ended for the user: with CANCEL as soon as that is
/// allowed, or with ACK and BYE if the callee answers first (RFC 3261, 9.1 and 15); and ends an
/// answered call with BYE. It waits for each step no longer than 64 * T1, and answers one
/// challenge to the BYE.
class CProtocolSIPCanceller final : public Protocol {
 public:
  explicit CProtocolSIPCanceller(AbandonedINVITE call);

  bool MatchesCallID(const CPacketSIP2& packet) const { return packet.GetCallID() == callId_; }

 private:
  std::string callId_;
};

}  // namespace velafon
