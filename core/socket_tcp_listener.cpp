#include "core/socket_tcp_listener.h"

#include <cerrno>

namespace velafon {
namespace {

// Connections that the kernel has completed wait here until they are accepted, oldest first, so
// a caller's waits behind all that came before it. A peer that churns connections fills the queue
// with connections that it has already left, and each is taken in before the caller's is reached:
// at the system's maximum (net.core.somaxconn, 4,096 on current kernels) that took seconds. 128
// take the phone tens of milliseconds at most, and are still more than the callers, proxies and
// gatekeepers that connect to a phone at once. Past it the kernel drops the peer's SYN or final
// ACK, which the peer sends again as TCP has it (RFC 6298, 5): a refused caller is late by a
// second, not lost.
constexpr int kBacklog = 128;

}  // namespace

bool SocketTCPListener::Listen(uint32_t port) {
  if (!Create(port, SocketType::kStream) || GetSocket().Listen(kBacklog) != 0) {
    Close();
    return false;
  }
  SetAcceptEnabled(true);
  return true;
}

// The backlog is emptied at every wake: a peer that finds it full has its SYN dropped and tries
// again only a second or more later.
void SocketTCPListener::OnAccept() {
  const Lifetime::Watcher self = WatchLifetime();
  for (int i = 0; i < kReadsPerNotification && !self.expired() && acceptEnabled_ && IsOpen(); ++i) {
    Socket connection;
    const int error = GetSocket().Accept(connection);
    if (error == 0) {
      onConnection_(std::move(connection));
    } else if (error == EAGAIN) {
      return;
    } else if (error != ECONNABORTED) {
      // Out of descriptors or memory. The connection is still waiting and would wake us at once.
      PauseReading();
      return;
    }
  }
}

}  // namespace velafon
