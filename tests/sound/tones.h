#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes.h"

namespace velafon::test {

/// Sound at 8000 samples a second.
using Samples = std::vector<int16_t>;
using SampleView = std::span<const int16_t>;

/// To and from 16-bit little-endian PCM.
Bytes ToPcm(SampleView samples);
Samples FromPcm(ByteView pcm);

/// `count` samples of a sine of amplitude 10000, from its sample number `first` on.
Samples MakeTone(int hz, size_t count, size_t first = 0);

/// The pitch of a single tone in Hz, by its zero crossings; 0 for silence.
double MeasurePitch(SampleView samples);

/// Whether there is a stretch of that length that holds all these pitches and nothing else, without
/// a gap or a jump. No pitches stand for silence.
bool ContainsTones(SampleView samples, const std::vector<int>& pitches,
                   std::chrono::milliseconds length);

/// Several frames long, so that a fault that comes with every frame cannot hide.
inline constexpr std::chrono::milliseconds kToneStretch(300);

}  // namespace velafon::test
