/*
 * Carries datagrams between a UDP port and the owning protocol. Each non-empty one goes up as a
 * BinDataEvent with its sender's address, and failures go up as SocketErrorEvents if reporting is
 * on.
 */
#include "core/socket_udp.h"

#include <memory>
#include <span>

#include "core/protocol_udp.h"
#include "core/socket_error_event.h"

namespace velafon {

bool SocketUDP::Create(uint32_t port) {
  if (!CSocketBaseCE::Create(port, SocketType::kDatagram)) {
    return false;
  }
  Watch({.read = true});
  return true;
}

bool SocketUDP::SendTo(IPAddressPort destination, const BinDataEvent& packet) {
  // An address of 0 or a port above kMaxPort never reaches the socket, but is reported like a
  // failed send.
  if (destination.address != 0 && destination.port <= kMaxPort &&
      GetSocket().SendTo(packet.data, IPAddressPortToSockaddr(destination)).error == 0) {
    return true;
  }
  if (reportErrors_) {
    owner_.SendUp(std::make_unique<SocketErrorEvent>(kSocketSendFailed, destination.ToText(),
                                                     destination.port, packet.cookie));
  }
  return false;
}

void SocketUDP::OnReceive() {
  if (PauseWhenBacklogged(owner_.GetBacklog())) {
    return;
  }
  // The owner may destroy this socket while it handles an event, so the loop asks the watcher
  // before it touches a member again.
  const Lifetime::Watcher self = WatchLifetime();
  buffer_.resize(kMaxDatagramSize);
  const std::span<uint8_t> buffer(buffer_);
  for (int i = 0; i < kReadsPerNotification && !self.expired(); ++i) {
    sockaddr_in sender{};
    const TransferResult result = GetSocket().ReceiveFrom(buffer, sender);
    if (result.error != 0) {
      if (!result.WouldBlock() && reportErrors_) {
        owner_.SendUp(std::make_unique<SocketErrorEvent>(
            kSocketReceiveFailed, defaultRemote_.ToText(), defaultRemote_.port));
      }
      return;
    }
    // An empty datagram is skipped without ending the loop, as it says nothing about those behind
    // it.
    if (result.size > 0) {
      owner_.SendUp(std::make_unique<BinDataEvent>(ToBytes(ByteView(buffer.first(result.size))),
                                                   SockaddrToIPAddressPort(sender)));
    }
  }
}

}  // namespace velafon
