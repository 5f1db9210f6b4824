#pragma once

// Threads that run to their end by themselves.

#include <functional>

namespace velafon {

/// Runs `work` on a thread of its own. False when the system gives no thread, as it does once the
/// process or the user has reached a limit of threads or of memory; `work` is then dropped unrun.
[[nodiscard]] bool StartDetachedThread(std::function<void()> work);

/// While one lives, StartDetachedThread is refused every thread, as at those limits. For tests.
class ThreadRefusal {
 public:
  ThreadRefusal();
  ThreadRefusal(const ThreadRefusal&) = delete;
  ThreadRefusal& operator=(const ThreadRefusal&) = delete;
  ~ThreadRefusal();
};

}  // namespace velafon
