#include "tests/support/manual_loop.h"

#include <algorithm>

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

bool ManualLoop::RunInRealTimeWhileMoving(const std::function<bool()>& done,
                                          const std::function<size_t()>& progress,
                                          uint32_t patienceMs) {
  return Await(done, patienceMs, /*clockRuns=*/true, progress);
}

bool ManualLoop::Await(const std::function<bool()>& done, uint32_t patienceMs, bool clockRuns,
                       const std::function<size_t()>& progress) {
  uint32_t start = MessageLoop::GetTickCount();
  size_t reached = progress ? progress() : 0;
  for (uint32_t last = start; !done();) {
    if (progress && progress() != reached) {
      reached = progress();
      start = last;
    }
    if (last - start > patienceMs) {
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
  while (RunOne(kQuietMs)) {
  }
}

}  // namespace velafon::test
