#pragma once

#include <array>
#include <cstdint>

namespace velafon {

constexpr uint16_t kWaveFormatPCM = 1;
constexpr uint16_t kWaveFormatALaw = 6;
constexpr uint16_t kWaveFormatULaw = 7;

/// How sound is laid out in octets, in the terms of a WAV file's format chunk.
struct WaveFormat {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 1;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;  ///< How many octets of `data` have a meaning.
  std::array<uint8_t, 8> data{};

  constexpr void SetPCMFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample) {
    const auto blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    *this = {.wFormatTag = kWaveFormatPCM,
             .nChannels = channels,
             .nSamplesPerSec = samplesPerSec,
             .nAvgBytesPerSec = samplesPerSec * blockAlign,
             .nBlockAlign = blockAlign,
             .wBitsPerSample = bitsPerSample};
  }

  bool operator==(const WaveFormat&) const = default;
};

}  // namespace velafon
