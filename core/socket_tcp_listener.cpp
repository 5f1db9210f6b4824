#include "core/socket_tcp_listener.h"

#include <cerrno>

namespace velafon {
namespace {

constexpr int kBacklog = 5;

}  // namespace

bool SocketTCPListener::Listen(uint32_t port) {
  if (!Create(port, SocketType::kStream) || GetSocket().Listen(kBacklog) != 0) {
    Close();
    return false;
  }
  SetAcceptEnabled(true);
  return true;
}

// The backlog is short, so it is emptied at every wake: a peer that finds it full has its SYN
// dropped and tries again only a second or more later.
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
