#pragma once

#include <cstdint>
#include <string>

#include "core/timer.h"
#include "platform/ref.h"

namespace velafon {

/// A running timer, or the reason why there is none.
struct StartedTimer {
  Ref<Timer> timer;
  std::string errorText;
};

/// Creates a timer and starts it. `listener` may be null; it also hears of the start.
StartedTimer CreateTimer(uint32_t timeoutMs, TimerListener* listener, std::string name);

}  // namespace velafon
