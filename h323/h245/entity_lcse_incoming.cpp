#include "h323/h245/entity_lcse_incoming.h"

#include <utility>

namespace velafon {

EntityLCSEIncoming::EntityLCSEIncoming(Protocol& protocol, uint32_t channelNumber)
    : IncomingChannelEntity(protocol,
                            {.kind = kKind,
                             .bidirectional = false,
                             .establishIndication = LCSE_ESTABLISH_INDICATION,
                             .releaseIndication = LCSE_RELEASE_INDICATION},
                            channelNumber) {}

const StateTableEntry* EntityLCSEIncoming::GetStateTable() const {
  using Self = EntityLCSEIncoming;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnReleased_Open>(kReleased, kMessage, kOpenLogicalChannel),
      Row<&Self::OnReleased_Close>(kReleased, kMessage, kCloseLogicalChannel),

      Row<&Self::OnAwaitingEstablishment_EstablishResponse>(kAwaitingEstablishment, kPrimitive,
                                                            LCSE_ESTABLISH_RESPONSE),
      Row<&Self::OnAwaitingEstablishment_ReleaseRequest>(kAwaitingEstablishment, kPrimitive,
                                                         LCSE_RELEASE_REQUEST),

      Row<&Self::OnClose>(kAny, kMessage, kCloseLogicalChannel),
      Row<&Self::OnOpen>(kAny, kMessage, kOpenLogicalChannel),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityLCSEIncoming::OnAwaitingEstablishment_EstablishResponse(EventPtr& event) {
  Outgoing ack = NewMessage("response", "openLogicalChannelAck");
  ack["forwardMultiplexAckParameters"] = std::move(PrimitiveOf(event).first);
  Send(std::move(ack));
  Enter(kEstablished);
  return true;
}

}  // namespace velafon
