#pragma once

// The host's sound devices, their names, and the volume of what this program plays.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posted_answer.h"
#include "platform/wave_format.h"

namespace velafon {

enum class SoundDirection { kCapture, kPlayback };

/// A running sound device. Once it is destroyed its callback is no longer called.
class SoundStream {
 public:
  virtual ~SoundStream() = default;
};

/// Is given recorded 16-bit samples, or silence to overwrite with what is to be played. It runs on
/// the sound system's thread and must not block.
using SoundCallback = std::function<void(std::span<uint8_t> samples)>;

/// The host's sound devices. Tests put one in its place that they clock by hand.
class SoundSystem {
 public:
  virtual ~SoundSystem() = default;

  virtual std::vector<std::string> GetDeviceNames(SoundDirection direction) = 0;

  /// Starts the named device, or the default one for an empty name. None when it cannot be opened.
  virtual std::unique_ptr<SoundStream> Open(SoundDirection direction, const std::string& name,
                                            const WaveFormat& format, SoundCallback callback) = 0;
};

SoundSystem& GetSoundSystem();

/// Replaces the host's sound system; null brings it back. Waits until the streams of the one before
/// are closed.
void SetSoundSystem(SoundSystem* system);

/// Starts the device of exactly that name, else the default one. What is played is scaled by the
/// playback volume. Waits for the sound server: for work on the sound worker (see
/// `RunOnSoundWorker`), so that it follows the closes handed over before it.
std::unique_ptr<SoundStream> OpenSoundStream(SoundDirection direction, std::string_view name,
                                             const WaveFormat& format, SoundCallback callback);

/// The names of the host's devices, as the sound system gives them.
struct SoundDeviceNames {
  const std::vector<std::string>& Of(SoundDirection direction) const {
    return direction == SoundDirection::kCapture ? capture : playback;
  }

  std::vector<std::string> capture;
  std::vector<std::string> playback;
};

/// Waits for the sound server.
SoundDeviceNames ReadSoundDeviceNames();

/// Reads the names on the sound worker, after the work handed to it before, and gives them to the
/// current loop, unless the listing is destroyed first. The sound server may be slow or stopped,
/// and without a worker the names never come.
class SoundDeviceListing {
 public:
  using Done = std::function<void(SoundDeviceNames names)>;

  explicit SoundDeviceListing(Done done);

 private:
  PostedAnswer<SoundDeviceNames> answer_;
};

/// Copies the samples a callback was given into `memory`, or for playback the other way round.
void MoveSamples(SoundDirection direction, std::span<uint8_t> samples, std::span<uint8_t> memory);

constexpr uint16_t kFullVolume = 0xFFFF;

/// The gain of everything this program plays; the host's mixer is left alone.
uint16_t GetPlaybackVolume();
void SetPlaybackVolume(uint16_t volume);

}  // namespace velafon
