#include "platform/sound_system.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>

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

/// Its thread runs until the process ends, and owns it with the streams it still has to close.
class StreamCloser : public std::enable_shared_from_this<StreamCloser> {
 public:
  static StreamCloser& Get() {
    static const std::shared_ptr<StreamCloser> closer = std::make_shared<StreamCloser>();
    return *closer;
  }

  void Add(std::unique_ptr<SoundStream> stream) {
    const std::scoped_lock lock(mutex_);
    if (!running_) {
      running_ = true;
      std::thread([self = shared_from_this()] { self->Run(); }).detach();
    }
    waiting_.push_back(std::move(stream));
    changed_.notify_all();
  }

  void AwaitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !closing_; });
  }

 private:
  [[noreturn]] void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return !waiting_.empty(); });
      std::unique_ptr<SoundStream> stream = std::move(waiting_.front());
      waiting_.pop_front();
      closing_ = true;
      lock.unlock();
      stream.reset();
      lock.lock();
      closing_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<SoundStream>> waiting_;
  bool closing_ = false;
  bool running_ = false;
};

}  // namespace

void CloseSoundStreamLater(std::unique_ptr<SoundStream> stream) {
  if (stream) {
    StreamCloser::Get().Add(std::move(stream));
  }
}

void AwaitClosedSoundStreams() {
  StreamCloser::Get().AwaitIdle();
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
  AwaitClosedSoundStreams();
  replacement = system;
}

std::unique_ptr<SoundStream> OpenSoundStream(SoundDirection direction, std::string_view name,
                                             const WaveFormat& format, SoundCallback callback) {
  AwaitClosedSoundStreams();  // A device is never open twice.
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
