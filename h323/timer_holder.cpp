#include "h323/timer_holder.h"

#include <utility>

#include "h323/create_timer.h"

namespace velafon {

bool TimerHolder::Start(uint32_t timeoutMs, std::string name) {
  Drop();
  StartedTimer started = CreateTimer(timeoutMs, &listener_, std::move(name));
  timer_ = std::move(started.timer);
  errorText_ = std::move(started.errorText);
  return static_cast<bool>(timer_);
}

void TimerHolder::Drop() {
  if (const Ref<Timer> timer = std::move(timer_)) {
    timer->RemoveListener(&listener_);
    timer->Close();
  }
}

}  // namespace velafon
