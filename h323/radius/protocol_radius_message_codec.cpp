#include "h323/radius/protocol_radius_message_codec.h"

#include <memory>

#include "h323/radius/radius_message.h"

namespace velafon {

EventPtr ProtocolRadiusMessageCodec::FilterEvent(EventPtr event, bool fromAbove) {
  if (fromAbove && event->GetType() == EVENT_RADIUS_MESSAGE) {
    return event->As<RadiusMessage>().Encode();
  }
  if (!fromAbove && event->GetType() == EVENT_BIN_DATA) {
    const auto& datagram = event->As<BinDataEvent>();
    std::unique_ptr<RadiusMessage> message = RadiusMessage::Decode(datagram.data);
    if (message) {
      message->SetPeer(datagram.peer);
    }
    return message;
  }
  return event;
}

}  // namespace velafon
