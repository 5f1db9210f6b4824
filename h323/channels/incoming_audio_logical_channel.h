#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "h323/channels/audio_logical_channel.h"

namespace velafon {

/// The audio that the peer sends. Open answers its OpenLogicalChannel; only the peer can close the
/// channel, so Close asks it to.
class IncomingAudioLogicalChannel final : public AudioLogicalChannel {
 public:
  /// `request` is the peer's forwardLogicalChannelParameters.
  IncomingAudioLogicalChannel(ProtocolId callId, uint32_t number, ASN1View request);

  /// After false the channel is closed if it has rejected the request, and unchanged if it has not
  /// answered at all.
  bool Open() override;
  bool OnPrimitive(const H245PrimitiveEvent& primitive) override;

 private:
  struct Refusal {
    std::string_view cause;  ///< An alternative of OpenLogicalChannelReject.cause.
    std::string reason;
  };

  void SendCloseRequest() override { Send(RCC_CLOSE_REQUEST); }

  ASN1View GetH2250Parameters() const;
  std::optional<Refusal> PrepareReceiver();
  void Acknowledge();
  void Reject(const Refusal& refusal);

  ASN1ValuePtr request_;
};

}  // namespace velafon
