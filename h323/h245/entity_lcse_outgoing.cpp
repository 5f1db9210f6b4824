#include "h323/h245/entity_lcse_outgoing.h"

#include <utility>

namespace velafon {
namespace {

constexpr H245Error kMisplacedAck{kH245ErrorA, "Inappropriate message\nOpenLogicalChannelAck"};
constexpr H245Error kMisplacedReject{kH245ErrorB,
                                     "Inappropriate message\nOpenLogicalChannelReject"};
constexpr H245Error kMisplacedCloseAck{kH245ErrorC,
                                       "Inappropriate message\nCloseLogicalChannelAck"};
constexpr H245Error kNoResponse{kH245ErrorD, "No response from peer LCSE\ntimer T103 expiry"};

}  // namespace

const StateTableEntry* EntityLCSEOutgoing::GetStateTable() const {
  using Self = EntityLCSEOutgoing;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnEstablishRequest>(kReleased, kPrimitive, LCSE_ESTABLISH_REQUEST),
      Row<&Self::OnReleased_Ack>(kReleased, kMessage, kOpenLogicalChannelAck),
      Row<&Self::OnReleased_Reject>(kReleased, kMessage, kOpenLogicalChannelReject),
      IgnoreRow(kReleased, kMessage, kCloseLogicalChannelAck),

      Row<&Self::OnAwaitingEstablishment_Ack>(kAwaitingEstablishment, kMessage,
                                              kOpenLogicalChannelAck),
      Row<&Self::OnAwaitingEstablishment_Reject>(kAwaitingEstablishment, kMessage,
                                                 kOpenLogicalChannelReject),
      IgnoreRow(kAwaitingEstablishment, kMessage, kCloseLogicalChannelAck),
      Row<&Self::OnReleaseRequest>(kAwaitingEstablishment, kPrimitive, LCSE_RELEASE_REQUEST),
      Row<&Self::OnAwaitingEstablishment_Expiry>(kAwaitingEstablishment, EVENT_TIMER, kExpiry),

      Row<&Self::OnReleaseRequest>(kEstablished, kPrimitive, LCSE_RELEASE_REQUEST),
      IgnoreRow(kEstablished, kMessage, kOpenLogicalChannelAck),
      Row<&Self::OnEstablished_Reject>(kEstablished, kMessage, kOpenLogicalChannelReject),
      Row<&Self::OnEstablished_CloseAck>(kEstablished, kMessage, kCloseLogicalChannelAck),

      Row<&Self::OnAwaitingRelease_Answer>(kAwaitingRelease, kMessage, kCloseLogicalChannelAck),
      Row<&Self::OnAwaitingRelease_Answer>(kAwaitingRelease, kMessage, kOpenLogicalChannelReject),
      IgnoreRow(kAwaitingRelease, kMessage, kOpenLogicalChannelAck),
      Row<&Self::OnAwaitingRelease_Expiry>(kAwaitingRelease, EVENT_TIMER, kExpiry),
      Row<&Self::OnEstablishRequest>(kAwaitingRelease, kPrimitive, LCSE_ESTABLISH_REQUEST),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool EntityLCSEOutgoing::OnEstablishRequest(EventPtr& event) {
  Outgoing open = NewMessage("request", "openLogicalChannel");
  open["forwardLogicalChannelParameters"] = std::move(PrimitiveOf(event).first);
  Send(std::move(open));
  Await(kAwaitingEstablishment);
  return true;
}

bool EntityLCSEOutgoing::OnReleaseRequest(EventPtr& /*event*/) {
  SendClose("user");
  Await(kAwaitingRelease);
  return true;
}

bool EntityLCSEOutgoing::OnReleased_Ack(EventPtr& /*event*/) {
  IndicateError(LCSE_ERROR_INDICATION, kMisplacedAck);
  return true;
}

bool EntityLCSEOutgoing::OnReleased_Reject(EventPtr& /*event*/) {
  IndicateError(LCSE_ERROR_INDICATION, kMisplacedReject);
  return true;
}

bool EntityLCSEOutgoing::OnAwaitingEstablishment_Ack(EventPtr& event) {
  H245PrimitivePtr confirm = NewPrimitive(LCSE_ESTABLISH_CONFIRM);
  confirm->first = BodyOf(event).Clone();
  Indicate(std::move(confirm));
  Enter(kEstablished);
  return true;
}

bool EntityLCSEOutgoing::OnAwaitingEstablishment_Reject(EventPtr& event) {
  IndicateEnd(LCSE_RELEASE_INDICATION, H245Source::kUser, BodyOf(event)["cause"]);
  Enter(kReleased);
  return true;
}

bool EntityLCSEOutgoing::OnAwaitingEstablishment_Expiry(EventPtr& /*event*/) {
  SendClose("lcse");
  Fail(kNoResponse);
  return true;
}

bool EntityLCSEOutgoing::OnEstablished_Reject(EventPtr& /*event*/) {
  Fail(kMisplacedReject);
  return true;
}

bool EntityLCSEOutgoing::OnEstablished_CloseAck(EventPtr& /*event*/) {
  Fail(kMisplacedCloseAck);
  return true;
}

bool EntityLCSEOutgoing::OnAwaitingRelease_Answer(EventPtr& /*event*/) {
  Indicate(LCSE_RELEASE_CONFIRM);
  Enter(kReleased);
  return true;
}

bool EntityLCSEOutgoing::OnAwaitingRelease_Expiry(EventPtr& event) {
  IndicateError(LCSE_ERROR_INDICATION, kNoResponse);
  return OnAwaitingRelease_Answer(event);
}

void EntityLCSEOutgoing::SendClose(std::string_view source) {
  Outgoing close = NewMessage("request", "closeLogicalChannel");
  close["source"].Select(source);
  Send(std::move(close));
}

void EntityLCSEOutgoing::Fail(H245Error error) {
  IndicateError(LCSE_ERROR_INDICATION, error);
  IndicateEnd(LCSE_RELEASE_INDICATION, H245Source::kProtocol);
  Enter(kReleased);
}

}  // namespace velafon
