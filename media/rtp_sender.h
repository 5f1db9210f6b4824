#pragma once

#include <memory>

#include "media/rtp_endpoint.h"
#include "media/rtp_header.h"
#include "media/rtp_payload.h"

namespace velafon {

/// The outgoing audio of a call: one RTP packet for each payload of its encoder stage.
class CRTPSender final : public CRTPEndpoint, public IRTPPayloadSink {
 public:
  CRTPSender();
  ~CRTPSender() override { DetachStream(); }

  using CRTPEndpoint::SetCodec;
  /// For a peer that takes no more than `frames` of the codec's frames in a packet. A packet then
  /// holds as many as it may of them, and no more than the codec's own packet, in a length that
  /// cuts the engine's frame evenly, so that no sound is left over. False when no length does.
  bool SetCodec(const CodecInfo& codec, uint32_t frames);

  IRTPPayloadSink& GetPayloadSink() { return *this; }
  void SendPayload(const CSampleBuffer& payload) override;
  bool IsModeSet() const override { return GetMode() != 0; }

 private:
  RTPHeader next_;  ///< Touched only by the capture thread.
  /// The codec with the shorter packets, when there are such. The stage reads it.
  std::unique_ptr<CodecInfo> shortened_;
};

}  // namespace velafon
