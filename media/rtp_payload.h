#pragma once

#include "media/sample_buffer.h"

namespace velafon {

/// Where a decoder stage gets its coded sound. Called on the playback thread.
class IRTPPayloadSource {
 public:
  /// Takes one waiting datagram and appends its payload if it is sound in the expected codec. False
  /// when none is waiting.
  virtual bool ReceivePayload(CSampleBuffer& collected) = 0;

 protected:
  ~IRTPPayloadSource() = default;
};

/// Where an encoder stage puts its coded sound. Called on the capture thread.
class IRTPPayloadSink {
 public:
  /// Sends the payload as one packet.
  virtual void SendPayload(const CSampleBuffer& payload) = 0;

  /// Whether the peer takes packets that are longer than the codec's usual ones.
  virtual bool IsModeSet() const = 0;

 protected:
  ~IRTPPayloadSink() = default;
};

}  // namespace velafon
