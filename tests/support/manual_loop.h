#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/standalone_message_loop.h"
#include "tests/support/patience.h"

namespace velafon::test {

/// A message loop whose clock moves only when the test moves it. Sockets work as ever.
class ManualLoop : public StandaloneMessageLoop {
 public:
  explicit ManualLoop(uint32_t startTick = 0) : now_(startTick) {}
  ~ManualLoop() override { KillAllTimers(); }

  uint32_t GetTickCount() const override { return now_; }

  /// Runs what is posted or due, and what that posts, without waiting. Returns how many tasks ran.
  int RunPending();

  /// Moves the clock, stopping at each timer to run it and all that follows from it.
  void Advance(uint32_t milliseconds);
  /// Moves the clock and runs nothing, as if the thread had been held up.
  void Skip(uint32_t milliseconds) { now_ += milliseconds; }

  /// Runs tasks until `done`, or until nothing has moved for `patienceMs` (see Patience). The clock
  /// stands still.
  [[nodiscard]] bool RunUntil(const std::function<bool()>& done, uint32_t patienceMs = kPatienceMs);
  /// The same with the clock following real time, for work with programs that keep their own.
  [[nodiscard]] bool RunInRealTimeUntil(const std::function<bool()>& done,
                                        uint32_t patienceMs = kPatienceMs);

  /// Runs tasks until `done` for work whose pace is the machine's, such as a flood: gives up only
  /// once `progress` has stood still for patience in real time, however long the whole takes. The
  /// clock moves only while nothing is left to run, and only to a timer due within
  /// `kShortPauseMs`, as the phone's own short pauses (reading held back while it catches up) end;
  /// so its longer timeouts see no more time pass on a slow or loaded machine (a sanitizer's build
  /// among others) than on a fast one.
  [[nodiscard]] bool RunWhileMoving(const std::function<bool()>& done,
                                    const std::function<size_t()>& progress,
                                    uint32_t patienceMs = kPatienceMs);
  static constexpr uint32_t kShortPauseMs = 20;

  /// Waits until another thread has posted a task, and runs nothing. Gives up as RunUntil does.
  [[nodiscard]] bool AwaitPost(uint32_t patienceMs = kPatienceMs);

  /// Runs tasks until none has come for a moment. For showing that something does not happen; what
  /// should happen is awaited with RunUntil.
  void Settle();

 private:
  bool Await(const std::function<bool()>& done, uint32_t patienceMs, bool clockRuns);

  uint32_t now_;
};

}  // namespace velafon::test
