#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/connection_log_bound.h"
#include "core/protocol.h"
#include "core/socket_tcp_listener.h"
#include "core/tcp_event.h"
#include "platform/lifetime.h"

namespace velafon {

/// Listens on a port and sends each connection up in a TCPNewConnectionEvent. While the layer above
/// has yet to take many of them, the rest wait in the kernel's backlog, where they cost the phone
/// no descriptor and a peer that gives up leaves nothing behind.
class ProtocolTCPConnectionServer : public Protocol {
 public:
  /// The connections handed up at most before the layer above has taken them: a few bursts of
  /// callers.
  static constexpr size_t kMaxUntaken = 128;

  ProtocolTCPConnectionServer(uint32_t port, std::string name);

  /// False if the port could not be had. The server then never reports anything.
  bool IsListening() const { return listener_.IsOpen(); }
  IPAddressPort GetListeningIPAddress() const { return listener_.GetSockName(); }

  /// The tag of the events that announce connections.
  void SetTag(uint32_t tag) { tag_ = tag; }

 private:
  void OnAccepted(Socket socket);
  void OnTaken();

  SocketTCPListener listener_;
  ConnectionLogBound logBound_;
  uint32_t tag_ = 0;
  size_t untaken_ = 0;
  Lifetime lifetime_;
};

}  // namespace velafon
