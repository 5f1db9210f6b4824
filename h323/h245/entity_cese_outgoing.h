#pragma once

#include <cstdint>

#include "h323/h245/h245_entity.h"

namespace velafon {

/// Sends the phone's capabilities and waits for the peer's answer (H.245 clause C.3).
class EntityCESEOutgoing : public H245Entity {
 public:
  EntityCESEOutgoing(Protocol& protocol, uint32_t t101)
      : H245Entity(protocol, H245EntityKind::kCESEOutgoing, kIdle, t101) {}

 private:
  enum State : uint32_t { kIdle = kFirstState, kAwaitingResponse };

  const StateTableEntry* GetStateTable() const override;

  bool OnIdle_TransferRequest(EventPtr& event);
  bool OnAwaitingResponse_Ack(EventPtr& event);
  bool OnAwaitingResponse_Reject(EventPtr& event);
  bool OnAwaitingResponse_Expiry(EventPtr& event);

  uint8_t sequenceNumber_ = 0;
};

}  // namespace velafon
