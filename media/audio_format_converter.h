#pragma once

#include <memory>

#include "media/audio_codec.h"
#include "media/audio_format.h"

namespace velafon {

/// Whether there is a codec for the wave format tag.
bool IsFormatTagSupported(uint16_t tag);

/// The format that goes with a codec's tag: 8 kHz, one channel, one octet for each sample.
WaveFormat SuggestFormat(uint16_t tag);

/// Converts buffers between PCM and a codec's format, whichever way round they are given.
class CAudioFormatConverter {
 public:
  CAudioFormatConverter(const WaveFormat& source, const WaveFormat& destination);

  /// Empty when there is no codec for the format.
  CSampleBuffer Convert(const CSampleBuffer& input) const;

 private:
  bool encodes_;
  std::unique_ptr<CAudioCodec> codec_;
};

}  // namespace velafon
