/*
 * Turns seconds and minutes into milliseconds, capped at what a timer can run.
 */
#include "core/timeouts.h"

#include <algorithm>

#include "core/timer_manager.h"

namespace velafon {

uint32_t SecondsToTimeout(uint32_t seconds) {
  return std::min(seconds, TimerManager::kMaximumTimeout / kMsPerSecond) * kMsPerSecond;
}

uint32_t MinutesToTimeout(uint32_t minutes) {
  // In 32 bits, 71,583 minutes would wrap to 12,704 ms.
  return static_cast<uint32_t>(
      std::min<uint64_t>(uint64_t{minutes} * kMsPerMinute, TimerManager::kMaximumTimeout));
}

}  // namespace velafon
