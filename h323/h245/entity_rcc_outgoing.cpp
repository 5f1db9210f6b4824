#include "h323/h245/entity_rcc_outgoing.h"

namespace velafon {

const StateTableEntry* EntityRCCOutgoing::GetStateTable() const {
  using Self = EntityRCCOutgoing;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnIdle_CloseRequest>(kIdle, kPrimitive, RCC_CLOSE_REQUEST),
      IgnoreRow(kIdle, kMessage, kRequestChannelCloseAck),
      IgnoreRow(kIdle, kMessage, kRequestChannelCloseReject),

      Row<&Self::OnAwaitingResponse_Ack>(kAwaitingResponse, kMessage, kRequestChannelCloseAck),
      Row<&Self::OnAwaitingResponse_Reject>(kAwaitingResponse, kMessage,
                                            kRequestChannelCloseReject),
      Row<&Self::OnAwaitingResponse_Expiry>(kAwaitingResponse, EVENT_TIMER, kExpiry),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityRCCOutgoing::OnIdle_CloseRequest(EventPtr& /*event*/) {
  Send(NewMessage("request", "requestChannelClose"));
  Await(kAwaitingResponse);
  return true;
}

bool EntityRCCOutgoing::OnAwaitingResponse_Ack(EventPtr& /*event*/) {
  Indicate(RCC_CLOSE_CONFIRM);
  Enter(kIdle);
  return true;
}

bool EntityRCCOutgoing::OnAwaitingResponse_Reject(EventPtr& event) {
  IndicateEnd(RCC_REJECT_INDICATION, H245Source::kUser, BodyOf(event)["cause"]);
  Enter(kIdle);
  return true;
}

bool EntityRCCOutgoing::OnAwaitingResponse_Expiry(EventPtr& /*event*/) {
  Send(NewMessage("indication", "requestChannelCloseRelease"));
  IndicateEnd(RCC_REJECT_INDICATION, H245Source::kProtocol);
  Enter(kIdle);
  return true;
}

}  // namespace velafon
