#pragma once

#include "core/event.h"

namespace velafon {

enum SIPSessionCommand : uint32_t { kSIPHangup = 1, kSIPReject = 2, kSIPAccept = 3 };

/// What the user wants of a call, on its way to the call's state machine.
struct CSIPSessionCommandEvent : Event {
  explicit CSIPSessionCommandEvent(SIPSessionCommand command)
      : Event(EVENT_SIP_SESSION_COMMAND, command) {}
};

}  // namespace velafon
