#include "platform/sdl_sound.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include <SDL.h>

namespace velafon {
namespace {

constexpr uint16_t kBitsPerSample = 16;

// A shorter period lowers the delay, but wakes the sound thread more often and leaves it less
// slack on a busy host.
constexpr uint32_t kPlaybackPeriodMs = 20;
constexpr uint32_t kCapturePeriodMs = 60;

// SDL's start-up, shut-down and device table may be used by one thread at a time.
std::mutex sdlMutex;

/// Keeps SDL's audio running. It runs only while somebody holds it, so a sound server that came or
/// came back after the program started is found by the next call.
class SdlAudioUse {
 public:
  SdlAudioUse() {
    const std::scoped_lock lock(sdlMutex);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velafon");
    running_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }

  ~SdlAudioUse() {
    if (running_) {
      const std::scoped_lock lock(sdlMutex);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_TLSCleanup();  // SDL frees a thread's error text only on threads that it started itself.
  }

  SdlAudioUse(const SdlAudioUse&) = delete;
  SdlAudioUse& operator=(const SdlAudioUse&) = delete;

  bool IsRunning() const { return running_; }

 private:
  bool running_ = false;
};

/// When the device vanishes SDL goes on calling back at about the same pace, with silence.
class SdlStream final : public SoundStream {
 public:
  SdlStream(SoundDirection direction, SoundCallback callback)
      : capture_(direction == SoundDirection::kCapture), callback_(std::move(callback)) {}

  ~SdlStream() override {
    if (device_ != 0) {
      const std::scoped_lock lock(sdlMutex);
      SDL_CloseAudioDevice(device_);
    }
  }

  bool Start(const std::string& name, const WaveFormat& format) {
    if (!audio_.IsRunning()) {
      return false;
    }
    const uint32_t periodMs = capture_ ? kCapturePeriodMs : kPlaybackPeriodMs;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.nSamplesPerSec);
    wanted.format = AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.nChannels);
    wanted.samples = static_cast<Uint16>(format.nSamplesPerSec * periodMs / 1000);
    wanted.callback = &SdlStream::OnSamples;
    wanted.userdata = this;

    const std::scoped_lock lock(sdlMutex);
    device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), capture_ ? 1 : 0, &wanted,
                                  nullptr, 0);
    if (device_ == 0) {
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  static void OnSamples(void* self, Uint8* data, int length) {
    const SdlStream& stream = *static_cast<SdlStream*>(self);
    const std::span samples(data, static_cast<size_t>(length));
    if (!stream.capture_) {
      std::ranges::fill(samples, 0);
    }
    stream.callback_(samples);
  }

  SdlAudioUse audio_;
  bool capture_;
  SoundCallback callback_;
  SDL_AudioDeviceID device_ = 0;
};

class SdlSoundSystem final : public SoundSystem {
 public:
  std::vector<std::string> GetDeviceNames(SoundDirection direction) override {
    const SdlAudioUse audio;
    const std::scoped_lock lock(sdlMutex);
    const int capture = direction == SoundDirection::kCapture ? 1 : 0;
    const int count = audio.IsRunning() ? SDL_GetNumAudioDevices(capture) : 0;
    std::vector<std::string> names;
    for (int number = 0; number < count; ++number) {
      if (const char* name = SDL_GetAudioDeviceName(number, capture)) {
        names.emplace_back(name);
      }
    }
    return names;
  }

  std::unique_ptr<SoundStream> Open(SoundDirection direction, const std::string& name,
                                    const WaveFormat& format, SoundCallback callback) override {
    auto stream = std::make_unique<SdlStream>(direction, std::move(callback));
    if (!stream->Start(name, format)) {
      return nullptr;
    }
    return stream;
  }
};

std::optional<Bytes> ConvertTo16Bit(const SDL_AudioSpec& layout, ByteView samples) {
  SDL_AudioCVT converter{};
  if (SDL_BuildAudioCVT(&converter, layout.format, layout.channels, layout.freq, AUDIO_S16LSB,
                        layout.channels, layout.freq) < 0) {
    return std::nullopt;
  }
  Bytes result(samples.begin(), samples.end());
  result.resize(samples.size() * static_cast<size_t>(converter.len_mult));
  converter.buf = result.data();
  converter.len = static_cast<int>(samples.size());
  if (SDL_ConvertAudio(&converter) < 0) {
    return std::nullopt;
  }
  result.resize(static_cast<size_t>(converter.len_cvt));
  return result;
}

}  // namespace

SoundSystem& GetSdlSoundSystem() {
  static SdlSoundSystem system;
  return system;
}

std::optional<SoundClip> DecodeWav(ByteView file) {
  if (file.empty() || file.size() > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  SDL_AudioSpec layout{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  SDL_RWops* source = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (SDL_LoadWAV_RW(source, /*freesrc=*/1, &layout, &data, &length) == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owner(data, &SDL_FreeWAV);
  std::optional<Bytes> samples = ConvertTo16Bit(layout, ByteView(data, length));
  if (!samples) {
    return std::nullopt;
  }
  SoundClip clip{.format = {}, .samples = std::move(*samples)};
  clip.format.SetPCMFormat(layout.channels, static_cast<uint32_t>(layout.freq), kBitsPerSample);
  return clip;
}

}  // namespace velafon

// These stand here so that every program that can open a sound device has them.
#if defined(__SANITIZE_ADDRESS__)
// SDL 2.26 drops a few PulseAudio requests unfreed, 88 bytes each time its audio starts. Without
// a session bus, libdbus keeps what it made for Qt's search of one to the end.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:pa_xmalloc\nleak:libdbus-1.so\n";
}
#elif defined(__SANITIZE_THREAD__)
// libpulse passes memory between threads through lock-free lists that the sanitizer cannot see.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
  return "race:libpulsecommon\n";
}
#endif
