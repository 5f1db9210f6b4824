#include "core/socket_udp.h"

#include <memory>
#include <span>

#include "core/host_name.h"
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

void SocketUDP::SetDefaultRemote(std::string_view host, uint32_t port) {
  defaultHost_ = host;
  defaultPort_ = port;
}

bool SocketUDP::SendTo(std::string_view host, uint32_t port, const BinDataEvent& packet) {
  const IPAddressPort destination{ResolveAddress(host), port};
  if (destination.address != 0 && port <= kMaxPort &&
      GetSocket().SendTo(packet.data, IPAddressPortToSockaddr(destination)).error == 0) {
    return true;
  }
  if (reportErrors_) {
    owner_.SendUp(std::make_unique<SocketErrorEvent>(kSocketSendFailed, std::string(host), port,
                                                     packet.cookie));
  }
  return false;
}

void SocketUDP::OnReceive() {
  if (PauseWhenBacklogged(owner_.GetBacklog())) {
    return;
  }
  const Lifetime::Watcher self = WatchLifetime();
  buffer_.resize(kMaxDatagramSize);
  const std::span<uint8_t> buffer(buffer_);
  for (int i = 0; i < kReadsPerNotification && !self.expired(); ++i) {
    sockaddr_in sender{};
    const TransferResult result = GetSocket().ReceiveFrom(buffer, sender);
    if (result.error != 0) {
      if (!result.WouldBlock() && reportErrors_) {
        owner_.SendUp(
            std::make_unique<SocketErrorEvent>(kSocketReceiveFailed, defaultHost_, defaultPort_));
      }
      return;
    }
    if (result.size > 0) {
      owner_.SendUp(std::make_unique<BinDataEvent>(ToBytes(ByteView(buffer.first(result.size))),
                                                   SockaddrToIPAddressPort(sender)));
    }
  }
}

}  // namespace velafon
