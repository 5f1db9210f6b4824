#include "h323/h245/h245_channel_entity.h"

#include <memory>

namespace velafon {
namespace {

constexpr std::string_view kChannelNumber = "forwardLogicalChannelNumber";

}  // namespace

uint32_t GetChannelNumber(const Event& event) {
  switch (event.GetType()) {
    case EVENT_H245_PRIMITIVE:
      return event.As<H245PrimitiveEvent>().channel.number;
    case EVENT_H245_MESSAGE:
      return event.As<H245MessageEvent>().GetBody()[kChannelNumber].GetInteger().value_or(0);
    default:
      return 0;
  }
}

bool OpensBidirectionalChannel(const H245MessageEvent& message) {
  return message.GetCode() == kOpenLogicalChannel &&
         message.GetBody()["reverseLogicalChannelParameters"];
}

bool H245ChannelEntity::IsEventAccepted(const Event& event) const {
  if (event.GetType() == kPrimitive) {
    return event.As<H245PrimitiveEvent>().channel == channel_;
  }
  return event.GetType() == kMessage && GetChannelNumber(event) == channel_.number;
}

H245PrimitivePtr H245ChannelEntity::NewPrimitive(H245PrimitiveCode code) const {
  return std::make_unique<H245PrimitiveEvent>(code, channel_);
}

H245Entity::Outgoing H245ChannelEntity::NewMessage(std::string_view kind,
                                                   std::string_view name) const {
  Outgoing message(kind, name);
  message[kChannelNumber] = channel_.number;
  return message;
}

}  // namespace velafon
