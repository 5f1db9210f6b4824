#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/message_loop.h"

namespace velafon {

/// A message loop that needs no window system.
class StandaloneMessageLoop : public MessageLoop {
 public:
  StandaloneMessageLoop() = default;
  ~StandaloneMessageLoop() override;

  void Post(Task task) override;
  TimerId SetTimer(uint32_t milliseconds, Task task) override;
  void KillTimer(TimerId timer) override;

  /// Runs tasks and timers until one of them calls Quit.
  void Run();
  void Quit() { quit_ = true; }

  /// Runs one due timer or, failing that, one task, waiting at most `milliseconds` for either.
  /// False if there was nothing to run.
  bool RunOne(uint32_t milliseconds);

 protected:
  /// Milliseconds until the next timer is due.
  std::optional<uint32_t> GetTimeToNextTimer() const;
  void KillAllTimers();
  /// Waits at most `milliseconds` for a task to be posted, and leaves it queued. True if one is.
  bool AwaitTask(uint32_t milliseconds);

 private:
  struct PendingTimer {
    TimerId id;
    uint32_t due;
    Task task;
  };

  Task TakeDueTimer();
  Task TakeTask(uint32_t waitMilliseconds);

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> tasks_;
  std::vector<PendingTimer> timers_;  // Soonest first.
  TimerId lastTimerId_ = kNoTimer;
  bool quit_ = false;
};

}  // namespace velafon
