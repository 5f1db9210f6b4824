#pragma once

#include "media/audio_codec.h"

namespace velafon {

/// ITU-T G.711 A-law: one octet for each sample.
class CG711ALawCodec final : public CAudioCodec {
 public:
  CSampleBuffer Encode(ByteView pcm) const override;
  CSampleBuffer Decode(ByteView coded) const override;
};

/// ITU-T G.711 µ-law: one octet for each sample.
class CG711ULawCodec final : public CAudioCodec {
 public:
  CSampleBuffer Encode(ByteView pcm) const override;
  CSampleBuffer Decode(ByteView coded) const override;
};

}  // namespace velafon
