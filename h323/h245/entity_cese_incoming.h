#pragma once

#include <cstdint>

#include "h323/h245/h245_entity.h"

namespace velafon {

/// Hands the peer's capabilities to the user and sends the user's answer (H.245 clause C.3).
class EntityCESEIncoming : public H245Entity {
 public:
  explicit EntityCESEIncoming(Protocol& protocol)
      : H245Entity(protocol, H245EntityKind::kCESEIncoming, kIdle) {}

 private:
  enum State : uint32_t { kIdle = kFirstState + 2, kAwaitingResponse };

  const StateTableEntry* GetStateTable() const override;

  bool OnIdle_Set(EventPtr& event);
  bool OnAwaitingResponse_TransferResponse(EventPtr& event);
  bool OnAwaitingResponse_RejectRequest(EventPtr& event);
  bool OnAwaitingResponse_Release(EventPtr& event);
  bool OnAwaitingResponse_Set(EventPtr& event);

  void Answer(Outgoing response);

  uint32_t sequenceNumber_ = 0;
};

}  // namespace velafon
