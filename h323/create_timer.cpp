#include "h323/create_timer.h"

#include <utility>

#include "core/timer_manager.h"

namespace velafon {

StartedTimer CreateTimer(uint32_t timeoutMs, TimerListener* listener, std::string name) {
  TimerManager* manager = FindSubsystem(kTimerManagerName);
  if (!manager) {
    return {nullptr, "failed to contact Core.TimerManager"};
  }
  const Ref<Timer> timer = manager->CreateTimer(timeoutMs, std::move(name));
  if (!timer) {
    return {nullptr, manager->GetLastErrorText()};
  }
  if (listener) {
    timer->AddListener(listener);
  }
  if (timer->Start()) {
    return {timer, ""};
  }
  std::string errorText = timer->GetLastErrorText();
  timer->RemoveListener(listener);
  timer->Close();
  return {nullptr, std::move(errorText)};
}

}  // namespace velafon
