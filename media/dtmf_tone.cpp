/*
 * Computes a key's tone as the sum of two sines looked up in a table, followed by a pause.
 */
#include "media/dtmf_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/audio_format.h"

namespace velafon {
namespace {

struct DTMFTone {
  char key;
  double lowHz;
  double highHz;
};

// ITU-T Q.23, then three single sines for testing.
constexpr DTMFTone DTMFToneTable[] = {
    {'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'A', 697, 1633}, {'4', 770, 1209},
    {'5', 770, 1336}, {'6', 770, 1477}, {'B', 770, 1633}, {'7', 852, 1209}, {'8', 852, 1336},
    {'9', 852, 1477}, {'C', 852, 1633}, {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477},
    {'D', 941, 1633}, {'X', 20, 20},    {'Y', 100, 100},  {'Z', 500, 500},
};

// Two sines at their peak add up to 32000, which still fits a 16-bit sample, whose maximum is
// 32767.
constexpr double kAmplitude = 16000.0;
constexpr double kSamplePeriod = 1.0 / kSampleRate;
// At 8000 samples a second, 800 samples last 100 ms and the pause of 400 lasts 50 ms.
constexpr size_t kToneSamples = 800;
constexpr size_t kPauseSamples = 400;

double Sine(double hz, double seconds) {
  return std::sin(hz * seconds * (2 * std::numbers::pi));
}

}  // namespace

CSampleBuffer GenerateDTMFTone(char key) {
  CSampleBuffer buffer((kToneSamples + kPauseSamples) * kBytesPerSample);
  const auto* tone = std::ranges::find(DTMFToneTable, key, &DTMFTone::key);
  // An unknown key returns the buffer as it was created, so it takes as long as a real tone.
  if (tone == std::end(DTMFToneTable)) {
    return buffer;
  }
  // Only the first 800 samples are written; the remaining 400 stay silent as the pause.
  for (size_t i = 0; i < kToneSamples; ++i) {
    const double seconds = static_cast<double>(i) * kSamplePeriod;
    const double sum = Sine(tone->lowHz, seconds) + Sine(tone->highHz, seconds);
    SetSample(buffer.GetData(), i, static_cast<int16_t>(sum * kAmplitude));
  }
  return buffer;
}

}  // namespace velafon
