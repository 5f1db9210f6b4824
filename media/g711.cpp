#include "media/g711.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/pcm_samples.h"

namespace velafon {
namespace {

// An octet is a sign bit, three bits of segment and four bits of step within the segment. Each
// segment covers twice the range of the one before, so a magnitude's bit width names its segment.
constexpr int kPositive = 0x80;
constexpr int kSegmentShift = 4;
constexpr int kSegmentMask = 0x07;
constexpr int kStepMask = 0x0F;

constexpr int BitWidth(int magnitude) {
  return static_cast<int>(std::bit_width(static_cast<unsigned>(magnitude)));
}

/// G.711 tables 1a and 1b: 13-bit samples, and the even bits of the octet are inverted.
struct ALaw {
  static constexpr int kUnusedBits = 3;
  static constexpr int kInverted = 0x55;

  static constexpr uint8_t Compress(int value) {
    const int magnitude = value < 0 ? ~value : value;
    const int segment = std::max(BitWidth(magnitude) - 5, 0);
    const int step = (magnitude >> std::max(segment, 1)) & kStepMask;
    const int sign = value < 0 ? 0 : kPositive;
    return static_cast<uint8_t>((sign | (segment << kSegmentShift) | step) ^ kInverted);
  }

  static constexpr int Expand(int octet) {
    const int code = octet ^ kInverted;
    const int segment = (code >> kSegmentShift) & kSegmentMask;
    const int middle = 2 * (code & kStepMask) + 1;
    const int magnitude = segment == 0 ? middle : (middle + 32) << (segment - 1);
    return (octet & kPositive) != 0 ? magnitude : -magnitude;
  }
};

/// G.711 tables 2a and 2b: 14-bit samples, and segment and step are inverted.
struct ULaw {
  static constexpr int kUnusedBits = 2;
  static constexpr int kInverted = 0x7F;
  static constexpr int kBias = 33;
  static constexpr int kLargestBiased = 0x1FFF;

  static constexpr uint8_t Compress(int value) {
    const int biased = std::min((value < 0 ? -value : value) + kBias, kLargestBiased);
    const int segment = BitWidth(biased) - 6;
    const int step = (biased >> (segment + 1)) & kStepMask;
    const int sign = value < 0 ? 0 : kPositive;
    return static_cast<uint8_t>((sign | (segment << kSegmentShift) | step) ^ kInverted);
  }

  static constexpr int Expand(int octet) {
    const int code = octet ^ kInverted;
    const int segment = (code >> kSegmentShift) & kSegmentMask;
    const int magnitude = ((2 * (code & kStepMask) + kBias) << segment) - kBias;
    return (octet & kPositive) != 0 ? magnitude : -magnitude;
  }
};

/// The octet of every sample, indexed by the bits of the sample that the law uses.
template <class Law>
constexpr auto kOctets = [] {
  std::array<uint8_t, (0x10000 >> Law::kUnusedBits)> octets{};
  for (size_t i = 0; i < octets.size(); ++i) {
    octets[i] = Law::Compress(static_cast<int16_t>(i << Law::kUnusedBits) >> Law::kUnusedBits);
  }
  return octets;
}();

template <class Law>
constexpr auto kSamples = [] {
  std::array<int16_t, 256> samples{};
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(Law::Expand(static_cast<int>(i)) << Law::kUnusedBits);
  }
  return samples;
}();

template <class Law>
CSampleBuffer EncodeWith(ByteView pcm) {
  CSampleBuffer result(pcm.size() / kBytesPerSample);
  const std::span<uint8_t> coded = result.GetData();
  for (size_t i = 0; i < coded.size(); ++i) {
    coded[i] = kOctets<Law>[static_cast<uint16_t>(GetSample(pcm, i)) >> Law::kUnusedBits];
  }
  return result;
}

template <class Law>
CSampleBuffer DecodeWith(ByteView coded) {
  CSampleBuffer result(coded.size() * kBytesPerSample);
  const std::span<uint8_t> pcm = result.GetData();
  for (size_t i = 0; i < coded.size(); ++i) {
    SetSample(pcm, i, kSamples<Law>[coded[i]]);
  }
  return result;
}

}  // namespace

CSampleBuffer CG711ALawCodec::Encode(ByteView pcm) const {
  return EncodeWith<ALaw>(pcm);
}

CSampleBuffer CG711ALawCodec::Decode(ByteView coded) const {
  return DecodeWith<ALaw>(coded);
}

CSampleBuffer CG711ULawCodec::Encode(ByteView pcm) const {
  return EncodeWith<ULaw>(pcm);
}

CSampleBuffer CG711ULawCodec::Decode(ByteView coded) const {
  return DecodeWith<ULaw>(coded);
}

}  // namespace velafon
