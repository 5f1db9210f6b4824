#include "platform/sound_system.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>

#include "platform/message_loop.h"
#include "platform/pcm_samples.h"
#include "platform/sdl_sound.h"

namespace velafon {
namespace {

std::atomic<SoundSystem*> replacement = nullptr;
std::atomic<uint16_t> playbackVolume = kFullVolume;

void ApplyVolume(std::span<uint8_t> samples) {
  const int volume = playbackVolume;
  if (volume == kFullVolume) {
    return;
  }
  for (size_t i = 0; i < samples.size() / kBytesPerSample; ++i) {
    SetSample(samples, i, static_cast<int16_t>(GetSample(samples, i) * volume / kFullVolume));
  }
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

  void Add(Job job) {
    const std::scoped_lock lock(mutex_);
    if (!running_) {
      running_ = true;
      std::thread([self = shared_from_this()] { self->Run(); }).detach();
    }
    waiting_.push_back(std::move(job));
    changed_.notify_all();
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

std::unique_ptr<SoundStream> OpenSoundStream(SoundDirection direction, std::string_view name,
                                             const WaveFormat& format, SoundCallback callback) {
  SoundSystem& system = GetSoundSystem();
  const bool known =
      !name.empty() && std::ranges::count(system.GetDeviceNames(direction), name) > 0;
  if (direction == SoundDirection::kPlayback) {
    callback = [fill = std::move(callback)](std::span<uint8_t> samples) {
      fill(samples);
      ApplyVolume(samples);
    };
  }
  return system.Open(direction, known ? std::string(name) : "", format, std::move(callback));
}

SoundDeviceNames ReadSoundDeviceNames() {
  SoundSystem& system = GetSoundSystem();
  return {.capture = system.GetDeviceNames(SoundDirection::kCapture),
          .playback = system.GetDeviceNames(SoundDirection::kPlayback)};
}

SoundDeviceListing::SoundDeviceListing(Done done) : answer_(std::move(done)) {
  RunOnSoundWorker([send = answer_.GetSender()] { send(ReadSoundDeviceNames()); });
}

void RunOnSoundWorker(std::function<void()> job) {
  SoundWorker::Get().Add(std::move(job));
}

void CloseSoundStreamLater(std::unique_ptr<SoundStream> stream) {
  if (stream) {
    RunOnSoundWorker([stream = std::shared_ptr<SoundStream>(std::move(stream))] {});
  }
}

void AwaitSoundWorker() {
  SoundWorker::Get().AwaitIdle();
}

void SoundStreamSlot::Open(SoundDirection direction, std::string_view name,
                           const WaveFormat& format, SoundCallback callback, OpenedHandler opened) {
  Close();
  opening_ = std::make_shared<Opening>();
  MessageLoop* loop = MessageLoop::Exists() ? &MessageLoop::Current() : nullptr;
  RunOnSoundWorker([opening = opening_, direction, name = std::string(name), format,
                    callback = gate_.Open(std::move(callback)), loop,
                    opened = std::move(opened)]() mutable {
    if (!opening->IsWanted()) {
      return;
    }
    std::unique_ptr<SoundStream> stream =
        OpenSoundStream(direction, name, format, std::move(callback));
    const std::scoped_lock lock(opening->mutex);
    if (!opening->wanted) {
      return;  // Closed meanwhile; the stream goes with the job, here on the worker.
    }
    const bool running = stream != nullptr;
    opening->stream = std::move(stream);
    // Posted under the lock: once `Close` has the lock, nothing more reaches its owner or loop.
    if (loop != nullptr) {
      loop->Post([opening, running, opened = std::move(opened)] {
        if (opening->IsWanted()) {
          opened(running);
        }
      });
    }
  });
}

bool SoundStreamSlot::IsRunning() const {
  if (!opening_) {
    return false;
  }
  const std::scoped_lock lock(opening_->mutex);
  return opening_->stream != nullptr;
}

void SoundStreamSlot::Close() {
  gate_.Close();
  if (opening_) {
    std::unique_ptr<SoundStream> stream;
    {
      const std::scoped_lock lock(opening_->mutex);
      opening_->wanted = false;
      stream = std::move(opening_->stream);
    }
    CloseSoundStreamLater(std::move(stream));
    opening_.reset();
  }
}

SoundCallback SoundCallbackGate::Open(SoundCallback callback) {
  state_ = std::make_shared<State>();
  return [state = state_, callback = std::move(callback)](std::span<uint8_t> samples) {
    const std::scoped_lock lock(state->mutex);
    if (state->open) {
      callback(samples);
    }
  };
}

void SoundCallbackGate::Close() {
  if (state_) {
    const std::scoped_lock lock(state_->mutex);
    state_->open = false;
  }
}

SoundSystem& GetSoundSystem() {
  SoundSystem* system = replacement;
  return system != nullptr ? *system : GetSdlSoundSystem();
}

void SetSoundSystem(SoundSystem* system) {
  AwaitSoundWorker();
  replacement = system;
}

void MoveSamples(SoundDirection direction, std::span<uint8_t> samples, std::span<uint8_t> memory) {
  if (direction == SoundDirection::kCapture) {
    std::ranges::copy(samples, memory.begin());
  } else {
    std::ranges::copy(memory.first(samples.size()), samples.begin());
  }
}

uint16_t GetPlaybackVolume() {
  return playbackVolume;
}

void SetPlaybackVolume(uint16_t volume) {
  playbackVolume = volume;
}

}  // namespace velafon
