/*
 * Hands requests for sound devices to the replacement system while one is set, and otherwise to
 * the SDL one. Played samples pass through a wrapper that scales them by one gain for the whole
 * process. The replacement pointer and the gain are atomics, because the sound system's thread
 * reads the gain while other threads may set it.
 */
#include "platform/sound_system.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/pcm_samples.h"
#include "platform/sdl_sound.h"
#include "platform/sound_worker.h"

namespace velafon {
namespace {

std::atomic<SoundSystem*> replacement = nullptr;
std::atomic<uint16_t> playbackVolume = kFullVolume;

void ApplyVolume(std::span<uint8_t> samples) {
  // Read once, so that one block is scaled by a single gain even if the volume changes meanwhile.
  const int volume = playbackVolume;
  if (volume == kFullVolume) {
    return;
  }
  for (size_t i = 0; i < samples.size() / kBytesPerSample; ++i) {
    // The product fits an int: -32768 * 65535 is just above its minimum. A sample of 1000 at
    // volume 0x8000 becomes 500.
    SetSample(samples, i, static_cast<int16_t>(GetSample(samples, i) * volume / kFullVolume));
  }
}

}  // namespace

std::unique_ptr<SoundStream> OpenSoundStream(SoundDirection direction, std::string_view name,
                                             const WaveFormat& format, SoundCallback callback) {
  SoundSystem& system = GetSoundSystem();
  const bool known =
      !name.empty() && std::ranges::count(system.GetDeviceNames(direction), name) > 0;
  if (direction == SoundDirection::kPlayback) {
    // The gain is applied after the fill and read at each callback, so a new volume also reaches
    // streams that already run.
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
  // The job captures the sender and not the listing, which may be gone by the time the job runs.
  RunOnSoundWorker([send = answer_.GetSender()] { send(ReadSoundDeviceNames()); });
}

SoundSystem& GetSoundSystem() {
  SoundSystem* system = replacement;
  return system != nullptr ? *system : GetSdlSoundSystem();
}

void SetSoundSystem(SoundSystem* system) {
  // Jobs already queued finish with the system they were meant for. A call from a job on the
  // worker itself would wait forever.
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
