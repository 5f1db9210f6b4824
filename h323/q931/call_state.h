#pragma once

#include <cstdint>
#include <string>

#include "core/entity.h"

namespace velafon {

/// The user-side call states that an H.323 call passes through (Q.931 clause 4.5.7), and what
/// GetCallState gives for a message without a usable Call state element.
enum Q931CallState : uint32_t {
  kCallStateNull = 0,
  kCallStateInitiated = 1,
  kCallStateOutgoingProceeding = 3,
  kCallStateDelivered = 4,
  kCallStatePresent = 6,
  kCallStateReceived = 7,
  kCallStateActive = 10,
  kCallStateMalformed = 0xFFFE,
  kCallStateMissing = 0xFFFF,
};

std::string CallStateName(uint32_t state);

/// The states of the two call-signalling entities, which follow the Q.931 call state.
enum class SignallingState : uint32_t {
  kNull = Entity::kFirstState + kCallStateNull,
  kCallInitiated = Entity::kFirstState + kCallStateInitiated,
  kCallDelivered = Entity::kFirstState + kCallStateDelivered,
  kCallPresent = Entity::kFirstState + kCallStatePresent,
  kCallReceived = Entity::kFirstState + kCallStateReceived,
  kActive = Entity::kFirstState + kCallStateActive,
};

}  // namespace velafon
