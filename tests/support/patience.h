#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace velafon::test {

/// How long a test waits, in real time, while nothing moves at all.
inline constexpr uint32_t kPatienceMs = 30000;

/// How a wait tells a slow world from a still one, so that its verdict does not depend on the
/// machine's load. The world moves while the waiter sees progress of its own (a task ran, a count
/// grew), or while another thread of the test or any program it started uses the processor. A
/// wait ends once nothing has moved for the patience, or once the world has worked for many times
/// the patience without reaching its end, which catches a loop that never settles; either end is
/// told on the standard error, so that a failed wait says which it was.
class Patience {
 public:
  explicit Patience(uint32_t stillMs = kPatienceMs);

  /// The waiter saw progress of its own.
  void Moved() { lastMoved_ = Clock::now(); }

  /// False once the wait should end.
  [[nodiscard]] bool Holds();

 private:
  using Clock = std::chrono::steady_clock;

  std::chrono::milliseconds still_;
  Clock::time_point lastMoved_;
  Clock::time_point lastLooked_;
  std::optional<int64_t> othersWorked_;  // From the first look on.
  int64_t worked_ = 0;
  int64_t workBudget_;
};

/// Processor time in clock ticks used by this process's threads but the calling one, and by all the
/// programs it started that still run, with what those ran to their end.
int64_t WorkOfOthers();
/// The same with the calling thread's own.
int64_t WorkOfAll();

}  // namespace velafon::test
