/*
 * Moves a one-shot timer between its states and tells its listeners after each change. Start and
 * Stop enter it with the manager and withdraw it, and Expired brings it back to stopped, from
 * where it can start again. Closed is final: the manager pointer is gone, and Start, Stop and
 * SetTimeout fail.
 */
#include "core/timer.h"

#include <algorithm>
#include <utility>

#include "core/format.h"
#include "core/id_map.h"
#include "core/timer_manager.h"
#include "platform/message_loop.h"

namespace velafon {
namespace {

constexpr NamedCode kStateNames[] = {
    {Timer::State::kStopped, "Stopped"},
    {Timer::State::kStarted, "Started"},
    {Timer::State::kClosed, "Closed"},
};

constexpr NamedCode kErrorNames[] = {
    {Timer::kNoError, "no error"},
    {Timer::kInvalidState, "invalid state"},
    {Timer::kFailedToStart, "failed to start"},
};

IdMap<Timer*>& LiveTimers() {
  static IdMap<Timer*> timers;
  return timers;
}

}  // namespace

Timer::Timer(TimerManager& manager, uint32_t timeoutMs, std::string name)
    : LastError(kErrorNames),
      id_(LiveTimers().Allocate(this)),
      name_(std::move(name)),
      timeout_(timeoutMs),
      manager_(&manager) {}

Timer::~Timer() {
  Close();
  LiveTimers().Release(id_);
}

Timer* Timer::FindById(uint32_t id) {
  return LiveTimers().Lookup(id);
}

std::string Timer::GetStateName(State state) {
  return NameOf(kStateNames, state);
}

bool Timer::SetTimeout(uint32_t timeoutMs) {
  if (state_ != State::kStopped) {
    return FailInState("SetTimeout");
  }
  timeout_ = timeoutMs;
  return true;
}

uint32_t Timer::GetElapsed() const {
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  return state_ == State::kStarted ? GetTickCount() - startTick_ : 0;
}

uint32_t Timer::GetRemaining() const {
  // A timer that is overdue has 0 left rather than a huge wrapped number.
  return state_ == State::kStarted ? timeout_ - std::min(timeout_, GetElapsed()) : 0;
}

bool Timer::Start() {
  if (state_ != State::kStopped) {
    return FailInState("Start");
  }
  // A listener may let go of the last other reference, so this one keeps the timer alive until the
  // method is done.
  const Ref self(this);
  state_ = State::kStarted;
  startTick_ = GetTickCount();
  if (!manager_->AddTimerEvent(this)) {
    // Back to stopped, so that Start can be tried again; listeners hear nothing of the failed
    // attempt.
    state_ = State::kStopped;
    return Fail(kFailedToStart, Format("operation Start, timer manager reported error: %s",
                                       manager_->GetLastErrorText()));
  }
  Notify(TIMER_EVENT_STARTED);
  return true;
}

bool Timer::Stop() {
  if (state_ == State::kClosed) {
    return FailInState("Stop");
  }
  // Stopping a stopped timer succeeds without an event, which lets Restart serve as a first start.
  if (state_ == State::kStarted) {
    const Ref self(this);
    manager_->RemoveTimerEvent(this);
    state_ = State::kStopped;
    Notify(TIMER_EVENT_STOPPED);
  }
  return true;
}

void Timer::Close() {
  const Ref self(this);
  if (state_ == State::kStarted) {
    Stop();
  }
  // Asked afresh, because a listener may have closed the timer while it was told of the stop.
  if (state_ != State::kClosed) {
    state_ = State::kClosed;
    // The pointer is cleared before the manager is called, so GetManager already gives null during
    // that call and the closing event.
    std::exchange(manager_, nullptr)->ForgetTimer(*this);
    Notify(TIMER_EVENT_CLOSED);
  }
}

void Timer::Expired(uint32_t lateness) {
  // Set before the listeners are told, so that one of them can call Start from its callback.
  state_ = State::kStopped;
  Notify(TIMER_EVENT_EXPIRED, lateness);
}

void Timer::Notify(TimerEventCode code, uint32_t lateness) {
  listeners_.Notify(&TimerListener::OnTimerEvent, code, this, lateness);
}

bool Timer::FailInState(std::string_view operation) {
  return Fail(kInvalidState, Format("operation %s, in state %s", operation, GetStateName(state_)));
}

}  // namespace velafon
