/*
 * Synthesizes the ring and the click as complete WAV files in memory. Each getter builds its file
 * from a table of notes on the first call and keeps it in a static, so the view it returns stays
 * valid while the program runs.
 */
#include "app/resources/sounds.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "platform/archive.h"

namespace velafon {
namespace {

constexpr uint32_t kSampleRate = 16000;

/// A struck tone that dies away. Times are in seconds.
struct Note {
  double start;
  double hz;
  double decay;
  double loudness;

  // A sine under a quick rise and a slow fall. With a decay of 0.16 the loudness drops to about 37
  // % every 0.16 seconds.
  double ValueAt(double time) const {
    constexpr double kAttack = 0.001;
    const double age = time - start;
    if (age < 0) {
      return 0;
    }
    const double envelope = (1 - std::exp(-age / kAttack)) * std::exp(-age / decay);
    return loudness * envelope * std::sin(2 * std::numbers::pi * hz * age);
  }
};

Bytes MakeWavFile(std::span<const Note> notes, double seconds) {
  constexpr uint16_t kPcm = 1;
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kSampleSize = sizeof(int16_t);
  constexpr uint32_t kFormatSize = 16;
  // The bytes between the RIFF size field and the samples: 4 for "WAVE", 8 + 16 for the format
  // chunk and 8 for the data chunk's header.
  constexpr uint32_t kHeaderRest = 36;
  const auto count = static_cast<uint32_t>(seconds * kSampleRate);

  ArchiveWriter file;
  file.WriteBytes(AsBytes("RIFF"));
  file.WriteU32(kHeaderRest + count * kSampleSize);
  file.WriteBytes(AsBytes("WAVEfmt "));
  file.WriteU32(kFormatSize);
  file.WriteU16(kPcm);
  file.WriteU16(kChannels);
  file.WriteU32(kSampleRate);
  file.WriteU32(kSampleRate * kSampleSize);
  file.WriteU16(kSampleSize);
  file.WriteU16(kSampleSize * 8);
  file.WriteBytes(AsBytes("data"));
  file.WriteU32(count * kSampleSize);
  for (uint32_t i = 0; i < count; ++i) {
    double value = 0;
    for (const Note& note : notes) {
      value += note.ValueAt(static_cast<double>(i) / kSampleRate);
    }
    // The sum is not clamped, so notes that overlap must stay within -1 and 1 together. When the
    // chime's third note starts, the first two have faded to about 0.06 and 0.15, which leaves
    // room for its 0.35.
    file.WriteU16(static_cast<uint16_t>(std::lround(value * std::numeric_limits<int16_t>::max())));
  }
  return file.GetBytes();
}

}  // namespace

ByteView GetRingSound() {
  static constexpr Note kChime[] = {
      {0.00, 784, 0.16, 0.35}, {0.14, 988, 0.16, 0.35}, {0.28, 1175, 0.16, 0.35},
      {0.70, 784, 0.16, 0.35}, {0.84, 988, 0.16, 0.35}, {0.98, 1175, 0.16, 0.35},
  };
  static const Bytes sound = MakeWavFile(kChime, 2.0);
  return sound;
}

ByteView GetClickSound() {
  static constexpr Note kTick[] = {{0, 1800, 0.005, 0.4}};
  static const Bytes sound = MakeWavFile(kTick, 0.04);
  return sound;
}

}  // namespace velafon
