#pragma once

#include "h323/channels/audio_logical_channel.h"

namespace velafon {

/// The audio that this endpoint sends. Open asks the peer, whose acknowledgement says where to.
class OutgoingAudioLogicalChannel final : public AudioLogicalChannel {
 public:
  /// `number` is the dispenser's.
  OutgoingAudioLogicalChannel(ProtocolId callId, uint32_t number, ASN1View dataType)
      : AudioLogicalChannel(callId, {number, ChannelDirection::kOutgoing}, dataType.Clone()) {}

  /// After false nothing has been sent.
  bool Open() override;
  bool OnPrimitive(const H245PrimitiveEvent& primitive) override;

 private:
  void SendCloseRequest() override;

  bool PrepareSender();
  ASN1ValuePtr BuildRequest() const;
  void OnAcknowledged(ASN1View acknowledgement);
  void OnCloseRequested();
};

}  // namespace velafon
