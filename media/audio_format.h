#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pcm_samples.h"
#include "platform/wave_format.h"

namespace velafon {

constexpr uint32_t kSampleRate = 8000;

/// Devices capture, mix and play whole frames of 60 ms.
constexpr size_t kFrameSamples = 480;
constexpr size_t kFrameSize = kFrameSamples * kBytesPerSample;

/// The one form that sound has inside the engine: 8 kHz, 16-bit linear, one channel.
constexpr WaveFormat GetEngineFormat() {
  WaveFormat format;
  format.SetPCMFormat(1, kSampleRate, kBytesPerSample * 8);
  return format;
}

}  // namespace velafon
