/*
 * Runs a loop's tasks under a clock of the test's own, which Skip moves, while patience is
 * measured in real time. RunUntil and RunInRealTimeUntil share Await and differ only in whether
 * the clock follows real time.
 */
#include "tests/support/manual_loop.h"

#include <algorithm>
#include <optional>

namespace velafon::test {
namespace {

constexpr uint32_t kPollMs = 2;
constexpr uint32_t kQuietMs = 30;

}  // namespace

int ManualLoop::RunPending() {
  int count = 0;
  while (RunOne(0)) {
    ++count;
  }
  return count;
}

void ManualLoop::Advance(uint32_t milliseconds) {
  RunPending();
  while (milliseconds > 0) {
    // With a timer due in 30 ms, Advance(100) moves 30, runs it, then looks again with 70 left, so
    // timers set meanwhile get their turn too.
    const uint32_t step = std::min(milliseconds, GetTimeToNextTimer().value_or(milliseconds));
    Skip(step);
    milliseconds -= step;
    RunPending();
  }
}

bool ManualLoop::RunUntil(const std::function<bool()>& done, uint32_t patienceMs) {
  return Await(done, patienceMs, /*clockRuns=*/false);
}

bool ManualLoop::RunInRealTimeUntil(const std::function<bool()>& done, uint32_t patienceMs) {
  return Await(done, patienceMs, /*clockRuns=*/true);
}

bool ManualLoop::RunWhileMoving(const std::function<bool()>& done,
                                const std::function<size_t()>& progress, uint32_t patienceMs) {
  // The qualified call passes by the override, whose clock stands still here.
  uint32_t lastMoved = MessageLoop::GetTickCount();
  for (size_t reached = progress(); !done();) {
    const uint32_t now = MessageLoop::GetTickCount();
    if (const size_t at = progress(); at != reached) {
      reached = at;
      lastMoved = now;
    } else if (now - lastMoved > patienceMs) {
      return false;
    }
    if (RunOne(kPollMs)) {
      continue;
    }
    // Reached only when no task ran within the poll; a timer further off than the short pause is
    // left waiting.
    if (const std::optional<uint32_t> next = GetTimeToNextTimer(); next && *next <= kShortPauseMs) {
      Skip(*next);
    }
  }
  return true;
}

bool ManualLoop::AwaitPost(uint32_t patienceMs) {
  for (Patience patience(patienceMs); !AwaitTask(kPollMs);) {
    if (!patience.Holds()) {
      return false;
    }
  }
  return true;
}

bool ManualLoop::Await(const std::function<bool()>& done, uint32_t patienceMs, bool clockRuns) {
  Patience patience(patienceMs);
  for (uint32_t last = MessageLoop::GetTickCount(); !done();) {
    if (!patience.Holds()) {
      return false;
    }
    RunOne(kPollMs);
    const uint32_t now = MessageLoop::GetTickCount();
    if (clockRuns) {
      Skip(now - last);
    }
    last = now;
  }
  return true;
}

void ManualLoop::Settle() {
  // Each task that runs starts the quiet period afresh.
  while (RunOne(kQuietMs)) {
  }
}

}  // namespace velafon::test
