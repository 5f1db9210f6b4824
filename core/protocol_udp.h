#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol.h"
#include "core/socket_udp.h"

namespace velafon {

/// The datagram transport. A BinDataEvent from above is sent to its peer before the post returns;
/// each datagram that arrives goes up as one. Failures go up as SocketErrorEvents if asked for.
class ProtocolUDP : public Protocol {
 public:
  /// Port 0 is any free port.
  ProtocolUDP(uint32_t port, std::string name, bool reportErrors);

  /// False if the port could not be bound. The protocol then drops what it is given.
  bool HasSocket() const { return socket_.IsOpen(); }
  /// All zero without a socket.
  IPAddressPort GetLocalAddress() const { return socket_.GetSockName(); }

  /// Where events without a peer go. They are dropped while there is none.
  void SetDefaultRemote(IPAddressPort remote) { socket_.SetDefaultRemote(remote); }

  void Step() override { SendPending(); }

 private:
  friend class SocketUDP;

  void OnFromAboveQueueChanged() override { SendPending(); }
  void SendPending();
  void Send(const BinDataEvent& packet);
  size_t GetBacklog() const;

  SocketUDP socket_;
  bool sending_ = false;
};

}  // namespace velafon
