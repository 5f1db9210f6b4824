/*
 * Lets a test wait for a condition while its own message loop goes on running, so that what it
 * waits for can happen on the same thread. Each wait asks the condition first, then whether to
 * give up, and then runs a task or sleeps briefly.
 */
#include "tests/support/wait.h"

#include <unistd.h>

#include <thread>

namespace velafon::test {
namespace {

constexpr uint32_t kPollMs = 2;

StandaloneMessageLoop* LoopOfThisThread() {
  // On Linux the two ids are equal only on the main thread; other threads sleep instead of running
  // its loop.
  const bool isMainThread = gettid() == getpid();
  return isMainThread && MessageLoop::Exists()
             ? dynamic_cast<StandaloneMessageLoop*>(&MessageLoop::Current())
             : nullptr;
}

/// Runs a task of the loop, if there is one, or else sleeps a moment.
void RunOrSleep(StandaloneMessageLoop* loop) {
  if (loop != nullptr) {
    loop->RunOne(kPollMs);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  return WaitWhileMoving(
      done, [] { return 0; }, patience);
}

bool WaitWhileMoving(const std::function<bool()>& done, const std::function<size_t()>& progress,
                     std::chrono::milliseconds patience, Patience::Watch watch) {
  Patience stillness(static_cast<uint32_t>(patience.count()), watch);
  StandaloneMessageLoop* loop = LoopOfThisThread();
  for (size_t reached = progress(); !done();) {
    // Any difference counts, a fall as well as a rise.
    if (const size_t at = progress(); at != reached) {
      reached = at;
      stillness.Moved();
    } else if (!stillness.Holds()) {
      return false;
    }
    RunOrSleep(loop);
  }
  return true;
}

bool WaitAtMost(const std::function<bool()>& done, std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + interval;
  StandaloneMessageLoop* loop = LoopOfThisThread();
  while (!done()) {
    // The condition is asked before the clock, so even an interval of zero tests it once.
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    RunOrSleep(loop);
  }
  return true;
}

}  // namespace velafon::test
