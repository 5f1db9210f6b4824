#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/message_loop.h"

namespace velafon {

/// A window's timer: calls a function at a fixed interval until it is stopped or destroyed.
class RepeatingTimer {
 public:
  RepeatingTimer(uint32_t intervalMs, std::function<void()> onTick)
      : intervalMs_(intervalMs), onTick_(std::move(onTick)) {}
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;
  ~RepeatingTimer() { Stop(); }

  bool IsRunning() const { return timer_ != MessageLoop::kNoTimer; }

  /// A running timer starts its interval afresh.
  void Start() {
    Stop();
    timer_ = MessageLoop::Current().SetTimer(intervalMs_, [this] {
      Start();
      onTick_();
    });
  }

  void Stop() {
    if (IsRunning()) {
      MessageLoop::Current().KillTimer(std::exchange(timer_, MessageLoop::kNoTimer));
    }
  }

 private:
  uint32_t intervalMs_;
  std::function<void()> onTick_;
  MessageLoop::TimerId timer_ = MessageLoop::kNoTimer;
};

}  // namespace velafon
