#pragma once

#include <cstdint>

#include "h323/h245/h245_entity.h"

namespace velafon {

/// Answers the peer's round-trip delay requests, and measures the delay when asked to (H.245 clause
/// C.10).
class EntityRTDSE : public H245Entity {
 public:
  EntityRTDSE(Protocol& protocol, uint32_t t105)
      : H245Entity(protocol, H245EntityKind::kRTDSE, kIdle, t105) {}

 private:
  enum State : uint32_t { kIdle = kFirstState, kAwaitingResponse };

  const StateTableEntry* GetStateTable() const override;

  bool OnTransferRequest(EventPtr& event);
  bool OnRequest(EventPtr& event);
  bool OnAwaitingResponse_Response(EventPtr& event);
  bool OnAwaitingResponse_Expiry(EventPtr& event);

  uint8_t sequenceNumber_ = 0;
  uint32_t sentTick_ = 0;
};

}  // namespace velafon
