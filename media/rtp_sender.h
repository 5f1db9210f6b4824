#pragma once

#include "media/rtp_endpoint.h"
#include "media/rtp_header.h"
#include "media/rtp_payload.h"

namespace velafon {

/// The outgoing audio of a call: one RTP packet for each payload of its encoder stage.
class CRTPSender final : public CRTPEndpoint, public IRTPPayloadSink {
 public:
  CRTPSender();
  ~CRTPSender() override { DetachStream(); }

  IRTPPayloadSink& GetPayloadSink() { return *this; }
  void SendPayload(const CSampleBuffer& payload) override;
  bool IsModeSet() const override { return GetMode() != 0; }

 private:
  RTPHeader next_;  ///< Touched only by the capture thread.
};

}  // namespace velafon
