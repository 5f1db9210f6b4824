#include "platform/sound_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace velafon {
namespace {

void StartThread(std::function<void()> run) {
  std::thread(std::move(run)).detach();
}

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
      std::function<void()> run = [self = shared_from_this()] { self->Run(); };
      try {
        starter_ ? starter_(std::move(run)) : StartThread(std::move(run));
      } catch (const std::system_error&) {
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

  void SetStarter(SoundWorkerStarter starter) {
    const std::scoped_lock lock(mutex_);
    starter_ = std::move(starter);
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
  SoundWorkerStarter starter_;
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

void SetSoundWorkerStarter(SoundWorkerStarter starter) {
  SoundWorker::Get().SetStarter(std::move(starter));
}

}  // namespace velafon
