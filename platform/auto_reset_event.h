#pragma once

#include <condition_variable>
#include <mutex>

namespace velafon {

/// Wakes one waiting thread. Signals that come while nobody waits count as one.
class AutoResetEvent {
 public:
  void Signal() {
    const std::scoped_lock lock(mutex_);
    signalled_ = true;
    changed_.notify_one();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace velafon
