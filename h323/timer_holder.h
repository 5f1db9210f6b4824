#pragma once

#include <cstdint>
#include <string>

#include "core/timer.h"
#include "platform/ref.h"

namespace velafon {

/// The timer of one listener, which hears nothing more once the timer is dropped.
class TimerHolder {
 public:
  explicit TimerHolder(TimerListener& listener) : listener_(listener) {}
  TimerHolder(const TimerHolder&) = delete;
  TimerHolder& operator=(const TimerHolder&) = delete;
  ~TimerHolder() { Drop(); }

  /// Replaces the timer by a running one.
  bool Start(uint32_t timeoutMs, std::string name);
  void Drop();
  /// True from Start until the timer is dropped.
  bool IsHeld() const { return timer_ != nullptr; }
  bool Holds(const Timer* timer) const { return timer != nullptr && timer_.Get() == timer; }

  /// To end a log line: why Start failed, after ": ", if that is known.
  std::string GetErrorSuffix() const { return errorText_.empty() ? "" : ": " + errorText_; }

 private:
  TimerListener& listener_;
  Ref<Timer> timer_;
  std::string errorText_;
};

}  // namespace velafon
