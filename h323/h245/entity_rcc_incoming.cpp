#include "h323/h245/entity_rcc_incoming.h"

#include <utility>

namespace velafon {

const StateTableEntry* EntityRCCIncoming::GetStateTable() const {
  using Self = EntityRCCIncoming;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnIdle_Request>(kIdle, kMessage, kRequestChannelClose),
      IgnoreRow(kIdle, kMessage, kRequestChannelCloseRelease),

      Row<&Self::OnAwaitingResponse_CloseResponse>(kAwaitingResponse, kPrimitive,
                                                   RCC_CLOSE_RESPONSE),
      Row<&Self::OnAwaitingResponse_RejectRequest>(kAwaitingResponse, kPrimitive,
                                                   RCC_REJECT_REQUEST),
      Row<&Self::OnAwaitingResponse_Release>(kAwaitingResponse, kMessage,
                                             kRequestChannelCloseRelease),
      Row<&Self::OnAwaitingResponse_Request>(kAwaitingResponse, kMessage, kRequestChannelClose),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityRCCIncoming::OnIdle_Request(EventPtr& /*event*/) {
  Indicate(RCC_CLOSE_INDICATION);
  Enter(kAwaitingResponse);
  return true;
}

bool EntityRCCIncoming::OnAwaitingResponse_CloseResponse(EventPtr& /*event*/) {
  Send(NewMessage("response", "requestChannelCloseAck"));
  Enter(kIdle);
  return true;
}

bool EntityRCCIncoming::OnAwaitingResponse_RejectRequest(EventPtr& event) {
  Outgoing reject = NewMessage("response", "requestChannelCloseReject");
  reject["cause"] = std::move(PrimitiveOf(event).first);
  Send(std::move(reject));
  Enter(kIdle);
  return true;
}

bool EntityRCCIncoming::OnAwaitingResponse_Release(EventPtr& /*event*/) {
  IndicateEnd(RCC_REJECT_INDICATION, H245Source::kProtocol);
  Enter(kIdle);
  return true;
}

bool EntityRCCIncoming::OnAwaitingResponse_Request(EventPtr& event) {
  IndicateEnd(RCC_REJECT_INDICATION, H245Source::kUser);
  return OnIdle_Request(event);
}

}  // namespace velafon
