#include "platform/play_sound.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/sdl_sound.h"
#include "platform/sound_worker.h"

namespace velafon {
namespace {

// Closing a device drops what it has not played yet, so silence pushes the sound's end through.
constexpr size_t kTailMs = 200;

/// One sound on the default device. Its device opens and closes on the sound worker, in order with
/// the calls' devices: the ring has let the device go before the call that stopped it opens it.
class Sound : public std::enable_shared_from_this<Sound> {
 public:
  explicit Sound(SoundClip clip)
      : clip_(std::move(clip)),
        end_(clip_.samples.size() + clip_.format.nAvgBytesPerSec * kTailMs / 1000) {}

  void Start() {
    RunOnSoundWorker([self = shared_from_this()] { self->Open(); });
  }

  /// For any thread. A sound stopped before its turn never opens the device, or a held key would
  /// queue them faster than they go.
  void Stop() { CloseSoundStreamLater(TakeStream()); }

  /// Stops the sound and gives its stream, if open, to the caller.
  std::unique_ptr<SoundStream> TakeStream() {
    const std::scoped_lock lock(mutex_);
    wanted_ = false;
    return std::move(stream_);
  }

 private:
  void Open() {
    {
      const std::scoped_lock lock(mutex_);
      if (!wanted_) {
        return;
      }
    }
    // The device's callback does not keep the sound, which keeps the device.
    std::unique_ptr<SoundStream> stream =
        OpenSoundStream(SoundDirection::kPlayback, "", clip_.format,
                        [weak = weak_from_this()](std::span<uint8_t> out) {
                          if (const std::shared_ptr<Sound> self = weak.lock()) {
                            self->Fill(out);
                          }
                        });
    const std::scoped_lock lock(mutex_);
    if (wanted_) {
      stream_ = std::move(stream);
    }  // Else stopped meanwhile: the stream goes once the lock is let go, here on the worker.
  }

  void Fill(std::span<uint8_t> out) {
    {
      const std::scoped_lock lock(mutex_);
      if (!wanted_) {
        return;
      }
      const ByteView rest =
          ByteView(clip_.samples).subspan(std::min(position_, clip_.samples.size()));
      std::ranges::copy(rest.first(std::min(rest.size(), out.size())), out.begin());
      position_ += out.size();
      if (position_ < end_) {
        return;
      }
    }
    Stop();
  }

  const SoundClip clip_;
  const size_t end_;
  std::mutex mutex_;
  bool wanted_ = true;
  size_t position_ = 0;
  std::unique_ptr<SoundStream> stream_;
};

class Player {
 public:
  // At exit the sound worker may be gone already, so a sound still playing is closed here.
  ~Player() {
    if (current_) {
      current_->TakeStream();
    }
  }

  void Play(SoundClip clip) {
    Stop();
    current_ = std::make_shared<Sound>(std::move(clip));
    current_->Start();
  }

  void Stop() {
    if (current_) {
      std::exchange(current_, nullptr)->Stop();
    }
  }

 private:
  std::shared_ptr<Sound> current_;
};

Player& GetPlayer() {
  GetSoundSystem();  // Built first, so that it outlives a sound that is playing at exit.
  static Player player;
  return player;
}

}  // namespace

bool PlaySound(ByteView wavFile) {
  std::optional<SoundClip> clip = DecodeWav(wavFile);
  if (!clip) {
    return false;
  }
  GetPlayer().Play(std::move(*clip));
  return true;
}

void StopSound() {
  GetPlayer().Stop();
}

}  // namespace velafon
