#include "tests/support/wait.h"

#include <unistd.h>

#include <thread>

namespace velafon::test {
namespace {

constexpr uint32_t kPollMs = 2;

StandaloneMessageLoop* LoopOfThisThread() {
  const bool isMainThread = gettid() == getpid();
  return isMainThread && MessageLoop::Exists()
             ? dynamic_cast<StandaloneMessageLoop*>(&MessageLoop::Current())
             : nullptr;
}

/// Runs a task of the loop, if there is one, or else sleeps a moment. True if a task ran.
bool RunOrSleep(StandaloneMessageLoop* loop) {
  if (loop != nullptr) {
    return loop->RunOne(kPollMs);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  return false;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  Patience stillness(static_cast<uint32_t>(patience.count()));
  StandaloneMessageLoop* loop = LoopOfThisThread();
  while (!done()) {
    if (!stillness.Holds()) {
      return false;
    }
    if (RunOrSleep(loop)) {
      stillness.Moved();
    }
  }
  return true;
}

bool WaitAtMost(const std::function<bool()>& done, std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + interval;
  StandaloneMessageLoop* loop = LoopOfThisThread();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    RunOrSleep(loop);
  }
  return true;
}

}  // namespace velafon::test
