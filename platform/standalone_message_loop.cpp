/*
 * Runs posted tasks and timers on one thread, which sleeps on a condition variable while neither
 * is ready. The mutex guards the task queue alone, so other threads may post, but timers and the
 * quit flag belong to the loop's own thread. Timers stay sorted by due time, so the front one
 * decides how long a wait may last.
 */
#include "platform/standalone_message_loop.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace velafon {

StandaloneMessageLoop::~StandaloneMessageLoop() {
  KillAllTimers();
  // Tasks left over are dropped without being run. Each is destroyed after the lock is released,
  // so its destructor may post again, and that task is dropped too.
  while (TakeTask(0)) {
  }
}

void StandaloneMessageLoop::Post(Task task) {
  const std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  posted_.notify_one();
}

MessageLoop::TimerId StandaloneMessageLoop::SetTimer(uint32_t milliseconds, Task task) {
  const uint32_t due = GetTickCount() + milliseconds;
  // Stops at the first strictly later timer, so timers due at the same tick fire in the order they
  // were set.
  const auto later = std::ranges::find_if(
      timers_, [due](const PendingTimer& timer) { return TicksAfter(timer.due, due) > 0; });
  timers_.insert(later, {++lastTimerId_, due, std::move(task)});
  return lastTimerId_;
}

void StandaloneMessageLoop::KillTimer(TimerId timer) {
  const auto found = std::ranges::find(timers_, timer, &PendingTimer::id);
  if (found != timers_.end()) {
    // What the task owns may use the timers as it goes, so it goes last.
    const Task task = std::move(found->task);
    timers_.erase(found);
  }
}

void StandaloneMessageLoop::KillAllTimers() {
  while (!timers_.empty()) {
    // The qualified name bypasses virtual dispatch, so an override of KillTimer is not called
    // here.
    StandaloneMessageLoop::KillTimer(timers_.back().id);
  }
}

void StandaloneMessageLoop::Run() {
  // Taking the flag resets it, so Run can be used again; a Quit made before Run makes it return at
  // once.
  while (!std::exchange(quit_, false)) {
    RunOne(std::numeric_limits<uint32_t>::max());
  }
}

bool StandaloneMessageLoop::RunOne(uint32_t milliseconds) {
  Task task = TakeDueTimer();
  if (!task) {
    // With a limit of 500 and a timer due in 120, the wait lasts at most 120.
    task = TakeTask(std::min(milliseconds, GetTimeToNextTimer().value_or(milliseconds)));
  }
  if (!task) {
    // The wait may have ended because a timer came due rather than because a task arrived.
    task = TakeDueTimer();
  }
  if (!task) {
    return false;
  }
  task();
  return true;
}

std::optional<uint32_t> StandaloneMessageLoop::GetTimeToNextTimer() const {
  if (timers_.empty()) {
    return std::nullopt;
  }
  return std::max(0, TicksAfter(timers_.front().due, GetTickCount()));
}

MessageLoop::Task StandaloneMessageLoop::TakeDueTimer() {
  // An empty list gives nullopt, which also differs from 0, so front() below is reached only when
  // a timer exists.
  if (GetTimeToNextTimer() != 0U) {
    return nullptr;
  }
  Task task = std::move(timers_.front().task);
  // Removed before it runs, so a timer fires once and its task may set or kill timers freely.
  timers_.erase(timers_.begin());
  return task;
}

bool StandaloneMessageLoop::AwaitTask(uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                          [this] { return !tasks_.empty(); });
}

MessageLoop::Task StandaloneMessageLoop::TakeTask(uint32_t waitMilliseconds) {
  std::unique_lock lock(mutex_);
  if (waitMilliseconds > 0) {
    posted_.wait_for(lock, std::chrono::milliseconds(waitMilliseconds),
                     [this] { return !tasks_.empty(); });
  }
  if (tasks_.empty()) {
    return nullptr;
  }
  Task task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

}  // namespace velafon
