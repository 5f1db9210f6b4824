#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace velafon::test {

/// How long a test waits, in real time, while nothing moves at all.
inline constexpr uint32_t kPatienceMs = 30000;

/// How a wait tells a slow world from a still one, so that its verdict does not depend on the
/// machine's load. The world moves while the waiter sees progress of its own (a count grew), or
/// while the test's process, with the programs it started if asked, uses a good share of a
/// processor: the phone at work on the loop, a server thread. A wait ends once nothing has moved
/// for the patience, or once its process has worked for longer than any wait of the tests needs
/// without reaching its end, which catches a loop that never settles; either end is told on the
/// standard error, so that a failed wait says which it was.
///
/// The programs are left out unless asked for: a program that the test looks at works for the
/// looking (a window that is asked what it shows), and sound servers work all the time.
class Patience {
 public:
  enum class Watch { kThisProcess, kWithPrograms };
  explicit Patience(uint32_t stillMs = kPatienceMs, Watch watch = Watch::kThisProcess);

  /// The waiter saw progress of its own.
  void Moved() { lastMoved_ = Clock::now(); }

  /// False once the wait should end.
  [[nodiscard]] bool Holds();

 private:
  using Clock = std::chrono::steady_clock;

  int64_t Work() const;

  std::chrono::milliseconds still_;
  Watch watch_;
  Clock::time_point lastMoved_;
  Clock::time_point lastLooked_;
  std::optional<int64_t> lastWork_;  // From the first look on.
  int64_t startWork_ = 0;
  int64_t workBudget_;
};

/// Processor time in clock ticks used by all the threads of this process.
int64_t WorkOfThisProcess();
/// The same for the programs it started that still run, with what those ran to their end.
int64_t WorkOfPrograms();

}  // namespace velafon::test
