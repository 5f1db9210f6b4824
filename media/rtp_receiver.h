#pragma once

#include "media/rtp_endpoint.h"
#include "media/rtp_payload.h"
#include "media/rtp_statistics.h"

namespace velafon {

/// The incoming audio of a call. It takes packets from any port of the peer's host and of any SSRC,
/// in the order in which they arrive.
class CRTPReceiver final : public CRTPEndpoint, public IRTPPayloadSource {
 public:
  ~CRTPReceiver() override { DetachStream(); }

  IRTPPayloadSource& GetPayloadSource() { return *this; }
  bool ReceivePayload(CSampleBuffer& collected) override;

  void ResetStatistics() { statistics_.Reset(); }
  uint32_t GetLossPercent() const { return statistics_.GetLossPercent(); }
  uint32_t GetLatePercent() const { return statistics_.GetLatePercent(); }
  /// The packets from other hosts, which were not played.
  uint32_t GetStrayCount() const;

 private:
  CRTPStatistics statistics_;
};

}  // namespace velafon
