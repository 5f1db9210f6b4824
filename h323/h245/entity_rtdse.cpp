#include "h323/h245/entity_rtdse.h"

#include <utility>

#include "platform/message_loop.h"

namespace velafon {

const StateTableEntry* EntityRTDSE::GetStateTable() const {
  using Self = EntityRTDSE;
  static constexpr StateTableEntry kTable[] = {
      IgnoreRow(kIdle, kMessage, kRoundTripDelayResponse),

      Row<&Self::OnAwaitingResponse_Response>(kAwaitingResponse, kMessage, kRoundTripDelayResponse),
      Row<&Self::OnAwaitingResponse_Expiry>(kAwaitingResponse, EVENT_TIMER, kExpiry),

      Row<&Self::OnTransferRequest>(kAny, kPrimitive, RTDSE_TRANSFER_REQUEST),
      Row<&Self::OnRequest>(kAny, kMessage, kRoundTripDelayRequest),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityRTDSE::OnTransferRequest(EventPtr& /*event*/) {
  Outgoing request("request", "roundTripDelayRequest");
  request["sequenceNumber"] = ++sequenceNumber_;
  sentTick_ = GetTickCount();
  Send(std::move(request));
  Await(kAwaitingResponse);
  return true;
}

bool EntityRTDSE::OnRequest(EventPtr& event) {
  Outgoing response("response", "roundTripDelayResponse");
  response["sequenceNumber"] = SequenceNumberOf(event);
  Send(std::move(response));
  return true;
}

bool EntityRTDSE::OnAwaitingResponse_Response(EventPtr& event) {
  if (SequenceNumberOf(event) == sequenceNumber_) {
    H245PrimitivePtr confirm = NewPrimitive(RTDSE_TRANSFER_CONFIRM);
    confirm->delayMs = GetTickCount() - sentTick_;
    Indicate(std::move(confirm));
    Enter(kIdle);
  }
  return true;
}

bool EntityRTDSE::OnAwaitingResponse_Expiry(EventPtr& /*event*/) {
  Indicate(RTDSE_EXPIRY_INDICATION);
  Enter(kIdle);
  return true;
}

}  // namespace velafon
