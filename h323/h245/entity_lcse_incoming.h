#pragma once

#include <cstdint>

#include "h323/h245/incoming_channel_entity.h"

namespace velafon {

/// Opens and closes one uni-directional channel of the peer's (H.245 clause C.4).
class EntityLCSEIncoming : public IncomingChannelEntity {
 public:
  static constexpr H245EntityKind kKind = H245EntityKind::kLCSEIncoming;

  EntityLCSEIncoming(Protocol& protocol, uint32_t channelNumber);

 private:
  static constexpr uint32_t kEstablished = kAwaitingEstablishment + 1;

  const StateTableEntry* GetStateTable() const override;

  bool OnAwaitingEstablishment_EstablishResponse(EventPtr& event);
};

}  // namespace velafon
