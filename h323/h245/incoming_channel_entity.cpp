#include "h323/h245/incoming_channel_entity.h"

#include <utility>

namespace velafon {

IncomingChannelEntity::IncomingChannelEntity(Protocol& protocol, const Procedure& procedure,
                                             uint32_t channelNumber, uint32_t timeoutMs)
    : H245ChannelEntity(protocol, procedure.kind, kReleased,
                        {channelNumber, ChannelDirection::kIncoming}, timeoutMs),
      procedure_(procedure) {}

bool IncomingChannelEntity::IsEventAccepted(const Event& event) const {
  if (!H245ChannelEntity::IsEventAccepted(event)) {
    return false;
  }
  const bool opens = event.GetType() == kMessage && event.GetCode() == kOpenLogicalChannel;
  return !opens ||
         OpensBidirectionalChannel(event.As<H245MessageEvent>()) == procedure_.bidirectional;
}

bool IncomingChannelEntity::OnReleased_Open(EventPtr& event) {
  H245PrimitivePtr indication = NewPrimitive(procedure_.establishIndication);
  indication->first = BodyOf(event)["forwardLogicalChannelParameters"].Clone();
  indication->second = BodyOf(event)["reverseLogicalChannelParameters"].Clone();
  Indicate(std::move(indication));
  Enter(kAwaitingEstablishment);
  return true;
}

bool IncomingChannelEntity::OnReleased_Close(EventPtr& /*event*/) {
  Send(NewMessage("response", "closeLogicalChannelAck"));
  return true;
}

bool IncomingChannelEntity::OnAwaitingEstablishment_ReleaseRequest(EventPtr& event) {
  ASN1ValuePtr& cause = PrimitiveOf(event).first;
  Outgoing reject = NewMessage("response", "openLogicalChannelReject");
  reject["cause"] = cause ? std::move(cause) : CreateOpenLogicalChannelRejectCause("unspecified");
  Send(std::move(reject));
  Enter(kReleased);
  return true;
}

bool IncomingChannelEntity::OnOpen(EventPtr& event) {
  IndicateEnd(procedure_.releaseIndication, H245Source::kUser);
  return OnReleased_Open(event);
}

bool IncomingChannelEntity::OnClose(EventPtr& event) {
  OnReleased_Close(event);
  IndicateEnd(procedure_.releaseIndication,
              BodyOf(event)["source"]["lcse"] ? H245Source::kProtocol : H245Source::kUser);
  Enter(kReleased);
  return true;
}

}  // namespace velafon
