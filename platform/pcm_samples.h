/*
 * Reads and writes samples in octet buffers, low octet first whatever the machine's own order; no
 * index is checked, so the buffer must hold at least 2 * index + 2 octets.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velafon {

constexpr size_t kBytesPerSample = 2;

/// Reads one sample of 16-bit little-endian PCM.
inline int16_t GetSample(std::span<const uint8_t> pcm, size_t index) {
  const size_t at = index * kBytesPerSample;
  // The octets 0xFE, 0xFF make 0xFFFE, which the cast turns into -2.
  return static_cast<int16_t>(pcm[at] | (pcm[at + 1] << 8));
}

inline void SetSample(std::span<uint8_t> pcm, size_t index, int16_t sample) {
  const size_t at = index * kBytesPerSample;
  pcm[at] = static_cast<uint8_t>(sample);
  pcm[at + 1] = static_cast<uint8_t>(sample >> 8);
}

}  // namespace velafon
