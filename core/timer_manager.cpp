#include "core/timer_manager.h"

#include <algorithm>
#include <utility>

#include "core/format.h"

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {TimerManager::kNoError, "no error"},
    {TimerManager::kNotInitialized, "timer manager not initialized"},
    {TimerManager::kInvalidParameter, "invalid parameter"},
    {TimerManager::kInvalidTimerState, "invalid timer state"},
    {TimerManager::kInvalidTimeout, "invalid timeout"},
};

std::string DescribeTimeout(const Timer& timer, std::string_view relation, uint32_t limit) {
  return Format(
      "operation AddTimerEvent, timer %lu (%s) requested timeout %lu ms, that is %s allowed "
      "timeout supported (%lu ms)",
      timer.GetId(), timer.GetName(), timer.GetTimeout(), relation, limit);
}

}  // namespace

TimerManager::TimerManager() : LastError(kErrorNames) {}

void TimerManager::Start() {
  started_ = true;
  Notify(TIMER_EVENT_STARTED);
}

void TimerManager::Stop() {
  if (!std::exchange(started_, false)) {
    return;
  }
  for (const Ref<Timer>& timer : GetTimers()) {
    timer->Close();
  }
  KillSystemTimer();
  Notify(TIMER_EVENT_CLOSED);
}

Ref<Timer> TimerManager::CreateTimer(uint32_t timeoutMs, std::string name) {
  if (!started_) {
    Fail(kNotInitialized, "operation CreateTimer");
    return nullptr;
  }
  Ref<Timer> timer = MakeRef<Timer>(*this, timeoutMs, std::move(name));
  timerPlaces_.emplace(timer.Get(), timers_.insert(timers_.end(), timer));
  Notify(TIMER_EVENT_STOPPED, timer.Get());
  return timer;
}

std::string TimerManager::Dump() const {
  std::string text = Format("%d timer(s) exist:\n", timers_.size());
  size_t number = 0;
  for (const Ref<Timer>& timer : timers_) {
    text += Format("  %5lu: [%5lu] [%s] %9lu / %9lu / %9lu \"%s\"\n", ++number, timer->GetId(),
                   Timer::GetStateName(timer->GetState()), timer->GetRemaining(),
                   timer->GetElapsed(), timer->GetTimeout(), timer->GetName());
  }
  return text;
}

bool TimerManager::AddTimerEvent(Timer* timer) {
  if (!CheckTimer(timer)) {
    return false;
  }
  // After those due at the same time.
  pendingPlaces_[timer] = pending_.emplace(Now() + timer->GetTimeout(), Ref(timer));
  if (!processing_) {
    Schedule();
  }
  return true;
}

bool TimerManager::CheckTimer(const Timer* timer) {
  if (!timer) {
    return Fail(kInvalidParameter, "operation AddTimerEvent, pTimer is NULL");
  }
  if (timer->GetState() != Timer::State::kStarted) {
    return Fail(kInvalidTimerState,
                Format("operation AddTimerEvent, timer state is %lu (%s)", timer->GetState(),
                       Timer::GetStateName(timer->GetState())));
  }
  if (timer->GetTimeout() < kMinimumTimeout) {
    return Fail(kInvalidTimeout, DescribeTimeout(*timer, "less than minimum", kMinimumTimeout));
  }
  if (timer->GetTimeout() > kMaximumTimeout) {
    return Fail(kInvalidTimeout, DescribeTimeout(*timer, "larger than aximum", kMaximumTimeout));
  }
  return true;
}

void TimerManager::RemoveTimerEvent(const Timer* timer) {
  if (const auto found = pendingPlaces_.find(timer); found != pendingPlaces_.end()) {
    pending_.erase(found->second);
    pendingPlaces_.erase(found);
  }
}

void TimerManager::ForgetTimer(const Timer& timer) {
  RemoveTimerEvent(&timer);
  if (const auto found = timerPlaces_.find(&timer); found != timerPlaces_.end()) {
    timers_.erase(found->second);
    timerPlaces_.erase(found);
  }
}

uint64_t TimerManager::Now() {
  // The tick count only goes forward, so the ticks since the last look are told right for up to
  // 49.7 days: more than the longest timeout and its system timer's lateness, which a signed
  // difference could not tell. A longer gap comes only while no timer waits, when no due time
  // depends on the clock.
  const uint32_t tick = GetTickCount();
  clock_ += static_cast<uint32_t>(tick - clockTick_);
  clockTick_ = tick;
  return clock_;
}

void TimerManager::Schedule() {
  KillSystemTimer();
  ProcessDue();
  if (!pending_.empty()) {
    const uint64_t now = Now();
    const uint64_t due = pending_.begin()->first;
    const auto remaining = static_cast<int32_t>(due > now ? due - now : 0);
    systemTimerId_ = MessageLoop::Current().SetTimer(remaining, [this] { Schedule(); });
  }
}

void TimerManager::ProcessDue() {
  processing_ = true;
  while (!pending_.empty()) {
    const auto lateness = static_cast<int64_t>(Now() - pending_.begin()->first);
    if (lateness < 0) {
      break;
    }
    const Ref<Timer> timer = std::move(pending_.begin()->second);
    pendingPlaces_.erase(timer.Get());
    pending_.erase(pending_.begin());
    timer->Expired(static_cast<uint32_t>(lateness));
  }
  processing_ = false;
}

void TimerManager::KillSystemTimer() {
  if (systemTimerId_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(std::exchange(systemTimerId_, MessageLoop::kNoTimer));
  }
}

void TimerManager::Notify(TimerEventCode code, Timer* timer) {
  listeners_.Notify(&TimerListener::OnTimerEvent, code, timer, 0U);
}

}  // namespace velafon
