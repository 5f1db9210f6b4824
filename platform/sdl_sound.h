#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/sound_system.h"

namespace velafon {

/// PulseAudio, PipeWire or ALSA through SDL, which also converts the sample rate.
SoundSystem& GetSdlSoundSystem();

/// A short sound as 16-bit PCM.
struct SoundClip {
  WaveFormat format;
  Bytes samples;
};

/// None when the octets are not a WAV file.
std::optional<SoundClip> DecodeWav(ByteView file);

}  // namespace velafon
