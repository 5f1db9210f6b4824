#include "platform/sound_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/detached_thread.h"

namespace velafon {
namespace {

/// Opens and closes streams one after the other, in the order asked. Its thread runs until the
/// process ends, and owns it with the work still to do.
class SoundWorker : public std::enable_shared_from_this<SoundWorker> {
 public:
  using Job = std::function<void()>;

  static SoundWorker& Get() {
    static const std::shared_ptr<SoundWorker> worker = std::make_shared<SoundWorker>();
    return *worker;
  }

  bool Add(Job job) {
    const std::scoped_lock lock(mutex_);
    if (!running_) {
      if (!StartDetachedThread([self = shared_from_this()] { self->Run(); })) {
        return false;  // Nothing waits, since nothing was queued while no thread ran.
      }
      running_ = true;
    }
    waiting_.push_back(std::move(job));
    changed_.notify_all();
    return true;
  }

  void AwaitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
  }

 private:
  [[noreturn]] void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return !waiting_.empty(); });
      Job job = std::move(waiting_.front());
      waiting_.pop_front();
      busy_ = true;
      lock.unlock();
      job();
      job = nullptr;  // What it held, a stream among them, goes here too.
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> waiting_;
  bool busy_ = false;
  bool running_ = false;
};

}  // namespace

bool RunOnSoundWorker(std::function<void()> job) {
  return SoundWorker::Get().Add(std::move(job));
}

void CloseSoundStreamLater(std::unique_ptr<SoundStream> stream) {
  if (stream) {
    // A job that is refused is dropped here, and the stream with it.
    RunOnSoundWorker([stream = std::shared_ptr<SoundStream>(std::move(stream))] {});
  }
}

void AwaitSoundWorker() {
  SoundWorker::Get().AwaitIdle();
}

}  // namespace velafon
