/*
 * Builds sine tones, converts samples to and from PCM octets, and judges what tones a recording
 * holds. ContainsTones slides a window over the recording a frame at a time, and HoldsOnly
 * compares the power found at the wanted pitches with the window's mean power. MeasurePitch works
 * apart from these, by timing rises through zero.
 */
#include "tests/sound/tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/audio_format.h"

namespace velafon::test {
namespace {

constexpr double kAmplitude = 10000;
constexpr double kNoiseFloor = 50;  // A-law has no zero, so its silence is not quite still.
constexpr double kPurity = 0.99;    // G.711 leaves 0.9998; one lost packet at most 0.96.
constexpr double kLeastShare = 0.1;

double AngleOf(int hz) {
  return 2 * std::numbers::pi * hz / kSampleRate;
}

double MeanPower(SampleView samples) {
  double sum = 0;
  for (const double sample : samples) {
    sum += sample * sample;
  }
  return sum / static_cast<double>(samples.size());
}

/// The power of the one sine of this pitch that fits the whole stretch best (Goertzel).
double PowerAt(SampleView samples, int hz) {
  // A sine of amplitude 10000 that fits the stretch yields 50,000,000, the same as its mean power,
  // so its share is 1.
  const double factor = 2 * std::cos(AngleOf(hz));
  double last = 0;
  double before = 0;
  for (const double sample : samples) {
    const double next = sample + factor * last - before;
    before = last;
    last = next;
  }
  const auto count = static_cast<double>(samples.size());
  return 2 * (last * last + before * before - factor * last * before) / (count * count);
}

bool HoldsOnly(SampleView stretch, const std::vector<int>& pitches) {
  const double power = MeanPower(stretch);
  if (power < kNoiseFloor * kNoiseFloor) {
    return pitches.empty();
  }
  double explained = 0;
  for (const int hz : pitches) {
    const double share = PowerAt(stretch, hz) / power;
    if (share < kLeastShare) {
      // A wanted pitch that is missing fails here, even if the others explain nearly all the
      // power.
      return false;
    }
    explained += share;
  }
  return explained >= kPurity;
}

}  // namespace

Bytes ToPcm(SampleView samples) {
  Bytes pcm(samples.size() * kBytesPerSample);
  for (size_t i = 0; i < samples.size(); ++i) {
    SetSample(pcm, i, samples[i]);
  }
  return pcm;
}

Samples FromPcm(ByteView pcm) {
  Samples samples(pcm.size() / kBytesPerSample);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = GetSample(pcm, i);
  }
  return samples;
}

Samples MakeTone(int hz, size_t count, size_t first) {
  Samples samples(count);
  for (size_t i = 0; i < count; ++i) {
    samples[i] =
        static_cast<int16_t>(kAmplitude * std::sin(AngleOf(hz) * static_cast<double>(first + i)));
  }
  return samples;
}

double MeasurePitch(SampleView samples) {
  std::vector<size_t> rises;
  bool low = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    // A rise counts only after a sample below -50, so noise around zero adds none: -60, 10, 60
    // gives one rise, at 60.
    if (low && samples[i] > kNoiseFloor) {
      rises.push_back(i);
    }
    low = std::abs(samples[i]) > kNoiseFloor ? samples[i] < 0 : low;
  }
  if (rises.size() < 2) {
    return 0;
  }
  // Rises at 8, 16 and 24 span two periods in 16 samples: 2 * 8000 / 16 = 1000 Hz.
  return static_cast<double>((rises.size() - 1) * kSampleRate) /
         static_cast<double>(rises.back() - rises.front());
}

bool ContainsTones(SampleView samples, const std::vector<int>& pitches,
                   std::chrono::milliseconds length) {
  const size_t count = length.count() * kSampleRate / 1000;
  // A recording shorter than the stretch never enters the loop.
  for (size_t start = 0; start + count <= samples.size(); start += kFrameSamples) {
    if (HoldsOnly(samples.subspan(start, count), pitches)) {
      return true;
    }
  }
  return false;
}

}  // namespace velafon::test
