#include "core/protocol_udp.h"

#include <utility>

namespace velafon {

ProtocolUDP::ProtocolUDP(uint32_t port, std::string name, bool reportErrors)
    : Protocol(std::move(name)), socket_(*this, reportErrors) {
  socket_.Create(port);
}

void ProtocolUDP::SendPending() {
  // An error report can make the layer above post again while we are still sending.
  if (std::exchange(sending_, true)) {
    return;
  }
  while (const EventPtr event = PopFromAbove()) {
    if (HasSocket() && event->GetType() == EVENT_BIN_DATA) {
      Send(event->As<BinDataEvent>());
    }
  }
  sending_ = false;
}

void ProtocolUDP::Send(const BinDataEvent& packet) {
  if (packet.peer.address != 0) {
    socket_.SendTo(packet.peer, packet);
  } else if (socket_.HasDefaultRemote()) {
    socket_.Send(packet);
  }
}

size_t ProtocolUDP::GetBacklog() const {
  return CountUnreadAbove();
}

}  // namespace velafon
