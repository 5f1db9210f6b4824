#include "h323/h245/entity_blcse_incoming.h"

#include <utility>

namespace velafon {

EntityBLCSEIncoming::EntityBLCSEIncoming(Protocol& protocol, uint32_t channelNumber, uint32_t t103)
    : IncomingChannelEntity(protocol,
                            {.kind = kKind,
                             .bidirectional = true,
                             .establishIndication = BLCSE_ESTABLISH_INDICATION,
                             .releaseIndication = BLCSE_RELEASE_INDICATION},
                            channelNumber, t103) {}

const StateTableEntry* EntityBLCSEIncoming::GetStateTable() const {
  using Self = EntityBLCSEIncoming;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnReleased_Open>(kReleased, kMessage, kOpenLogicalChannel),
      Row<&Self::OnReleased_Close>(kReleased, kMessage, kCloseLogicalChannel),
      IgnoreRow(kReleased, kMessage, kOpenLogicalChannelConfirm),

      Row<&Self::OnAwaitingEstablishment_EstablishResponse>(kAwaitingEstablishment, kPrimitive,
                                                            BLCSE_ESTABLISH_RESPONSE),
      Row<&Self::OnAwaitingEstablishment_ReleaseRequest>(kAwaitingEstablishment, kPrimitive,
                                                         BLCSE_RELEASE_REQUEST),
      Row<&Self::OnAwaitingEstablishment_Confirm>(kAwaitingEstablishment, kMessage,
                                                  kOpenLogicalChannelConfirm),

      Row<&Self::OnAwaitingConfirmation_Confirm>(kAwaitingConfirmation, kMessage,
                                                 kOpenLogicalChannelConfirm),
      Row<&Self::OnAwaitingConfirmation_Expiry>(kAwaitingConfirmation, EVENT_TIMER, kExpiry),

      IgnoreRow(kEstablished, kMessage, kOpenLogicalChannelConfirm),

      Row<&Self::OnClose>(kAny, kMessage, kCloseLogicalChannel),
      Row<&Self::OnOpen>(kAny, kMessage, kOpenLogicalChannel),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityBLCSEIncoming::OnAwaitingEstablishment_EstablishResponse(EventPtr& event) {
  Outgoing ack = NewMessage("response", "openLogicalChannelAck");
  ack["reverseLogicalChannelParameters"] = std::move(PrimitiveOf(event).first);
  Send(std::move(ack));
  Await(kAwaitingConfirmation);
  return true;
}

bool EntityBLCSEIncoming::OnAwaitingEstablishment_Confirm(EventPtr& /*event*/) {
  Fail({kH245ErrorE, "Inappropriate message\nOpenLogicalChannelConfirm"});
  return true;
}

bool EntityBLCSEIncoming::OnAwaitingConfirmation_Confirm(EventPtr& /*event*/) {
  Indicate(BLCSE_ESTABLISH_CONFIRM);
  Enter(kEstablished);
  return true;
}

bool EntityBLCSEIncoming::OnAwaitingConfirmation_Expiry(EventPtr& /*event*/) {
  Fail({kH245ErrorF, "No response from peer B-LCSE\nTimer T103 expiry"});
  return true;
}

void EntityBLCSEIncoming::Fail(H245Error error) {
  IndicateError(BLCSE_ERROR_INDICATION, error);
  IndicateEnd(BLCSE_RELEASE_INDICATION, H245Source::kProtocol);
  Enter(kReleased);
}

}  // namespace velafon
