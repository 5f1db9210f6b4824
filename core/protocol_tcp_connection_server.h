#pragma once

#include <cstdint>
#include <string>

#include "core/protocol.h"
#include "core/socket_tcp_listener.h"
#include "core/tcp_event.h"

namespace velafon {

/// Listens on a port and sends each connection up in a TCPNewConnectionEvent.
class ProtocolTCPConnectionServer : public Protocol {
 public:
  ProtocolTCPConnectionServer(uint32_t port, std::string name);

  /// False if the port could not be had. The server then never reports anything.
  bool IsListening() const { return listener_.IsOpen(); }
  IPAddressPort GetListeningIPAddress() const { return listener_.GetSockName(); }

  /// The tag of the events that announce connections.
  void SetTag(uint32_t tag) { tag_ = tag; }

 private:
  void OnAccepted(Socket socket);

  SocketTCPListener listener_;
  uint32_t tag_ = 0;
};

}  // namespace velafon
