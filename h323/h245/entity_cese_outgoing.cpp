#include "h323/h245/entity_cese_outgoing.h"

#include <utility>

namespace velafon {

const StateTableEntry* EntityCESEOutgoing::GetStateTable() const {
  using Self = EntityCESEOutgoing;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnIdle_TransferRequest>(kIdle, kPrimitive, CESE_TRANSFER_REQUEST),
      IgnoreRow(kIdle, kMessage, kTerminalCapabilitySetAck),
      IgnoreRow(kIdle, kMessage, kTerminalCapabilitySetReject),

      Row<&Self::OnAwaitingResponse_Ack>(kAwaitingResponse, kMessage, kTerminalCapabilitySetAck),
      Row<&Self::OnAwaitingResponse_Reject>(kAwaitingResponse, kMessage,
                                            kTerminalCapabilitySetReject),
      Row<&Self::OnAwaitingResponse_Expiry>(kAwaitingResponse, EVENT_TIMER, kExpiry),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityCESEOutgoing::OnIdle_TransferRequest(EventPtr& event) {
  H245PrimitiveEvent& request = PrimitiveOf(event);
  Outgoing set("request", "terminalCapabilitySet");
  set["sequenceNumber"] = ++sequenceNumber_;
  set["protocolIdentifier"] = "0.0.8.245.0.2";
  set["multiplexCapability"] = std::move(request.first);
  set["capabilityTable"] = std::move(request.second);
  set["capabilityDescriptors"] = std::move(request.third);
  Send(std::move(set));
  Await(kAwaitingResponse);
  return true;
}

bool EntityCESEOutgoing::OnAwaitingResponse_Ack(EventPtr& event) {
  if (SequenceNumberOf(event) == sequenceNumber_) {
    Indicate(CESE_TRANSFER_CONFIRM);
    Enter(kIdle);
  }
  return true;
}

bool EntityCESEOutgoing::OnAwaitingResponse_Reject(EventPtr& event) {
  if (SequenceNumberOf(event) == sequenceNumber_) {
    IndicateEnd(CESE_REJECT_INDICATION, H245Source::kUser, BodyOf(event)["cause"]);
    Enter(kIdle);
  }
  return true;
}

bool EntityCESEOutgoing::OnAwaitingResponse_Expiry(EventPtr& /*event*/) {
  Send({"indication", "terminalCapabilitySetRelease"});
  IndicateEnd(CESE_REJECT_INDICATION, H245Source::kProtocol);
  Enter(kIdle);
  return true;
}

}  // namespace velafon
