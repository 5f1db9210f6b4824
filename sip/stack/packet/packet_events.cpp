#include "sip/stack/packet/packet_events.h"

#include "core/protocol.h"

namespace velafon {

std::string SIPAddressPair::ToText() const {
  return local.ToShortTextWithPort() + " and remote " + remote.ToShortTextWithPort();
}

CSIPPacketInEvent::CSIPPacketInEvent(std::unique_ptr<CPacketSIP2> message,
                                     SIPAddressPair connection)
    : Event(EVENT_SIP_PACKET_IN, message->IsResponse() ? kSIPResponse : kSIPRequest),
      packet(std::move(message)),
      addresses(connection) {}

CSIPPacketInEvent::~CSIPPacketInEvent() {
  // This queues behind the responses that were given.
  if (Protocol* transaction = Protocol::FindById(packet->m_nTransactionId)) {
    transaction->PostFromAbove(std::make_unique<CSIPPacketOutEvent>(nullptr, kSIPRequestReleased));
  }
}

}  // namespace velafon
