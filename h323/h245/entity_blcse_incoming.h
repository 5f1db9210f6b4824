#pragma once

#include <cstdint>

#include "h323/h245/incoming_channel_entity.h"

namespace velafon {

/// Opens and closes one bi-directional channel of the peer's (H.245 clause C.5). The phone proposes
/// none itself, so there is no outgoing counterpart.
class EntityBLCSEIncoming : public IncomingChannelEntity {
 public:
  static constexpr H245EntityKind kKind = H245EntityKind::kBLCSEIncoming;

  EntityBLCSEIncoming(Protocol& protocol, uint32_t channelNumber, uint32_t t103);

 private:
  enum LaterState : uint32_t { kAwaitingConfirmation = kAwaitingEstablishment + 1, kEstablished };

  const StateTableEntry* GetStateTable() const override;

  bool OnAwaitingEstablishment_EstablishResponse(EventPtr& event);
  bool OnAwaitingEstablishment_Confirm(EventPtr& event);
  bool OnAwaitingConfirmation_Confirm(EventPtr& event);
  bool OnAwaitingConfirmation_Expiry(EventPtr& event);

  void Fail(H245Error error);
};

}  // namespace velafon
