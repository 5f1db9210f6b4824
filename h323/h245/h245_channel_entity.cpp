#include "h323/h245/h245_channel_entity.h"

#include <memory>

namespace velafon {
namespace {

constexpr std::string_view kChannelNumber = "forwardLogicalChannelNumber";

}  // namespace

std::optional<uint32_t> GetChannelNumber(const H245MessageEvent& message) {
  return message.GetBody()[kChannelNumber].GetInteger();
}

bool OpensBidirectionalChannel(const H245MessageEvent& message) {
  return message.GetCode() == kOpenLogicalChannel &&
         message.GetBody()["reverseLogicalChannelParameters"];
}

bool H245ChannelEntity::IsEventAccepted(const Event& event) const {
  if (event.GetType() == kPrimitive) {
    return event.As<H245PrimitiveEvent>().channel == channel_;
  }
  return event.GetType() == kMessage &&
         GetChannelNumber(event.As<H245MessageEvent>()) == channel_.number;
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
