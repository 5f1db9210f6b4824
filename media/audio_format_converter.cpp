/*
 * Picks the G.711 codec for a wave format tag and converts in the direction that the pair of
 * formats implies. The choice is made once, at construction.
 */
#include "media/audio_format_converter.h"

#include "media/g711.h"

namespace velafon {
namespace {

std::unique_ptr<CAudioCodec> MakeCodec(uint16_t tag) {
  switch (tag) {
    case kWaveFormatALaw:
      return std::make_unique<CG711ALawCodec>();
    case kWaveFormatULaw:
      return std::make_unique<CG711ULawCodec>();
    default:
      return nullptr;
  }
}

}  // namespace

// Builds a codec and throws it away, so MakeCodec is the only place that lists the supported tags.
bool IsFormatTagSupported(uint16_t tag) {
  return MakeCodec(tag) != nullptr;
}

WaveFormat SuggestFormat(uint16_t tag) {
  return {.wFormatTag = tag,
          .nChannels = 1,
          .nSamplesPerSec = kSampleRate,
          .nAvgBytesPerSec = kSampleRate,
          .nBlockAlign = 1,
          .wBitsPerSample = 8};
}

CAudioFormatConverter::CAudioFormatConverter(const WaveFormat& source,
                                             const WaveFormat& destination)
    : encodes_(source.wFormatTag == kWaveFormatPCM),
      codec_(MakeCodec(encodes_ ? destination.wFormatTag : source.wFormatTag)) {}

// With an unsupported tag, or PCM on both sides, there is no codec and the result is empty.
CSampleBuffer CAudioFormatConverter::Convert(const CSampleBuffer& input) const {
  if (!codec_) {
    return {};
  }
  return encodes_ ? codec_->Encode(input.GetData()) : codec_->Decode(input.GetData());
}

}  // namespace velafon
