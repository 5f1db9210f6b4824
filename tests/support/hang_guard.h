#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace velafon::test {

/// Ends the test program with `message` if it is still alive after `limit`: for work that a fault
/// can turn into an endless loop within one task, where no wait of the test's own could end it.
/// The limit is far beyond what the work takes on the busiest machine; the verdict of a test that
/// passes never depends on it.
class HangGuard {
 public:
  explicit HangGuard(std::string message, std::chrono::seconds limit = std::chrono::seconds(60))
      : message_(std::move(message)), thread_([this, limit] { Watch(limit); }) {}
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
  ~HangGuard() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  void Watch(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, limit, [this] { return done_; })) {
      std::fprintf(stderr, "Failure: %s\n", message_.c_str());
      std::fflush(stderr);
      std::abort();
    }
  }

  std::string message_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace velafon::test
