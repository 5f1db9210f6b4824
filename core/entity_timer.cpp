/*
 * Makes a timer at the first Start and reuses it, turning each expiry into an event posted to the
 * entity's protocol. The timer is given up when it reports that it was closed or when this object
 * goes; a Start after a close makes a new one.
 */
#include "core/entity_timer.h"

#include <memory>
#include <utility>

#include "core/format.h"
#include "core/protocol.h"
#include "core/timer_manager.h"

namespace velafon {

bool EntityTimer::Start(uint32_t timeoutMs) {
  if (!timer_ && !CreateTimer(timeoutMs)) {
    return false;
  }
  // Stopping first lets a running timer begin again from now. The chain ends at the first step
  // that fails, so a refused timeout leaves the timer stopped.
  return timer_->Stop() && timer_->SetTimeout(timeoutMs) && timer_->Start();
}

void EntityTimer::Stop() {
  if (timer_) {
    timer_->Stop();
  }
}

bool EntityTimer::IsRunning() const {
  return timer_ && timer_->GetState() == Timer::State::kStarted;
}

bool EntityTimer::CreateTimer(uint32_t timeoutMs) {
  TimerManager* manager = FindSubsystem(kTimerManagerName);
  if (!manager) {
    return false;
  }
  const Protocol& protocol = entity_.GetProtocol();
  timer_ = manager->CreateTimer(
      timeoutMs, Format("EntityTimer: Protocol %lu (%s)", protocol.GetId(), protocol.GetName()));
  if (!timer_) {
    return false;
  }
  timer_->AddListener(this);
  return true;
}

void EntityTimer::ReleaseTimer() {
  // The local reference keeps the timer alive through both calls, even if timer_ held the last
  // one.
  if (const Ref<Timer> timer = std::move(timer_)) {
    timer->RemoveListener(this);
    timer->Close();
  }
}

void EntityTimer::OnTimerEvent(TimerEventCode code, Timer* /*timer*/, uint32_t /*lateness*/) {
  if (code == TIMER_EVENT_CLOSED) {
    ReleaseTimer();
  } else if (code == TIMER_EVENT_EXPIRED) {
    entity_.GetProtocol().PostFromAbove(std::make_unique<EntityTimerEvent>(entity_, code_));
  }
}

}  // namespace velafon
