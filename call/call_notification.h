#pragma once

#include <cstdint>
#include <utility>

#include "call/session_info.h"
#include "core/event.h"
#include "core/protocol.h"

namespace velafon {

enum CallNotificationCode : uint32_t {
  /// The last word of a call, always as a CCallEndedEvent.
  kCallEnded = 256,
  /// Something in its SessionInfo changed.
  kCallUpdated = 257,
  /// The peer answered.
  kCallAccepted = 258,
  /// The call is about to go.
  kCallDestroyed = 259,
  /// A peer's call waits for the user.
  kIncomingCall = 260,
  kCallNotify261 = 261,
  kCallNotify262 = 262,
};

/// What a call sends up to the call manager.
struct CCallNotificationEvent : Event {
  CCallNotificationEvent(CallNotificationCode code, ProtocolId id)
      : Event(EVENT_CALL_NOTIFICATION, code), callId(id) {}

  ProtocolId callId;
};

struct CCallEndedEvent : CCallNotificationEvent {
  CCallEndedEvent(ProtocolId id, EndReason endReason)
      : CCallNotificationEvent(kCallEnded, id), reason(std::move(endReason)) {}

  EndReason reason;
};

}  // namespace velafon
