#include "platform/play_sound.h"

#include <algorithm>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>

#include "platform/auto_reset_event.h"
#include "platform/sdl_sound.h"

namespace velafon {
namespace {

// Closing a device drops what it has not played yet, so silence pushes the sound's end through.
constexpr size_t kTailMs = 200;

void Play(const std::stop_token& stop, const SoundClip& clip) {
  const size_t end = clip.samples.size() + clip.format.nAvgBytesPerSec * kTailMs / 1000;
  size_t position = 0;
  AutoResetEvent finished;
  const std::stop_callback onStop(stop, [&finished] { finished.Signal(); });
  const auto stream =
      OpenSoundStream(SoundDirection::kPlayback, "", clip.format, [&](std::span<uint8_t> out) {
        const ByteView rest =
            ByteView(clip.samples).subspan(std::min(position, clip.samples.size()));
        std::ranges::copy(rest.first(std::min(rest.size(), out.size())), out.begin());
        position += out.size();
        if (position >= end) {
          finished.Signal();
        }
      });
  if (stream) {
    finished.Wait();
  }
}

std::jthread& GetPlayer() {
  GetSoundSystem();  // Built first, so that it outlives a sound that is playing at exit.
  static std::jthread player;
  return player;
}

}  // namespace

bool PlaySound(ByteView wavFile) {
  std::optional<SoundClip> clip = DecodeWav(wavFile);
  if (!clip) {
    return false;
  }
  // Opening and closing a device take tens of milliseconds, which a key press should not wait for:
  // the new thread sees the previous one out. A sound that is replaced before its turn never opens
  // the device, or a held key would queue them faster than they go.
  GetPlayer().request_stop();
  GetPlayer() = std::jthread([previous = std::move(GetPlayer()),
                              sound = std::move(*clip)](const std::stop_token& stop) mutable {
    previous = {};
    if (!stop.stop_requested()) {
      Play(stop, sound);
    }
  });
  return true;
}

void StopSound() {
  // The sound may still be opening its device, which takes as long as the sound server likes, so a
  // thread of its own sees it out.
  GetPlayer().request_stop();
  GetPlayer() = std::jthread([previous = std::move(GetPlayer())]() mutable { previous = {}; });
}

}  // namespace velafon
