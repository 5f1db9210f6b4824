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

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  StandaloneMessageLoop* loop = LoopOfThisThread();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    if (loop != nullptr) {
      loop->RunOne(kPollMs);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
  }
  return true;
}

}  // namespace velafon::test
