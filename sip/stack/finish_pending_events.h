#pragma once

#include <cstdint>

#include "core/protocol.h"
#include "core/protocol_driver.h"

namespace velafon {

/// Lets a protocol that is about to be ended handle what is still in its queues, such as a last
/// message to send. The limit keeps one that feeds itself from holding up the end.
inline void FinishPendingEvents(Protocol& protocol) {
  constexpr uint32_t kNoSleep = 0;
  constexpr uint32_t kMaxSteps = 100;
  ProtocolDriver::RunUntilIdle(protocol, kNoSleep, kMaxSteps);
}

}  // namespace velafon
