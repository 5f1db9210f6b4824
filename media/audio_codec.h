#pragma once

#include "media/sample_buffer.h"

namespace velafon {

/// Turns the engine's PCM into one payload format and back.
class CAudioCodec {
 public:
  virtual ~CAudioCodec() = default;

  virtual CSampleBuffer Encode(ByteView pcm) const = 0;
  virtual CSampleBuffer Decode(ByteView coded) const = 0;
};

}  // namespace velafon
