#include "h323/h245/entity_cese_incoming.h"

#include <utility>

namespace velafon {

const StateTableEntry* EntityCESEIncoming::GetStateTable() const {
  using Self = EntityCESEIncoming;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnIdle_Set>(kIdle, kMessage, kTerminalCapabilitySet),
      IgnoreRow(kIdle, kMessage, kTerminalCapabilitySetRelease),

      Row<&Self::OnAwaitingResponse_TransferResponse>(kAwaitingResponse, kPrimitive,
                                                      CESE_TRANSFER_RESPONSE),
      Row<&Self::OnAwaitingResponse_RejectRequest>(kAwaitingResponse, kPrimitive,
                                                   CESE_REJECT_REQUEST),
      Row<&Self::OnAwaitingResponse_Release>(kAwaitingResponse, kMessage,
                                             kTerminalCapabilitySetRelease),
      Row<&Self::OnAwaitingResponse_Set>(kAwaitingResponse, kMessage, kTerminalCapabilitySet),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityCESEIncoming::OnIdle_Set(EventPtr& event) {
  sequenceNumber_ = SequenceNumberOf(event);
  const ASN1View set = BodyOf(event);
  H245PrimitivePtr indication = NewPrimitive(CESE_TRANSFER_INDICATION);
  indication->first = set["multiplexCapability"].Clone();
  indication->second = set["capabilityTable"].Clone();
  indication->third = set["capabilityDescriptors"].Clone();
  Indicate(std::move(indication));
  Enter(kAwaitingResponse);
  return true;
}

bool EntityCESEIncoming::OnAwaitingResponse_TransferResponse(EventPtr& /*event*/) {
  Answer({"response", "terminalCapabilitySetAck"});
  return true;
}

bool EntityCESEIncoming::OnAwaitingResponse_RejectRequest(EventPtr& event) {
  Outgoing reject("response", "terminalCapabilitySetReject");
  reject["cause"] = std::move(PrimitiveOf(event).first);
  Answer(std::move(reject));
  return true;
}

bool EntityCESEIncoming::OnAwaitingResponse_Release(EventPtr& /*event*/) {
  IndicateEnd(CESE_REJECT_INDICATION, H245Source::kProtocol);
  Enter(kIdle);
  return true;
}

bool EntityCESEIncoming::OnAwaitingResponse_Set(EventPtr& event) {
  IndicateEnd(CESE_REJECT_INDICATION, H245Source::kUser);
  return OnIdle_Set(event);
}

void EntityCESEIncoming::Answer(Outgoing response) {
  response["sequenceNumber"] = sequenceNumber_;
  Send(std::move(response));
  Enter(kIdle);
}

}  // namespace velafon
