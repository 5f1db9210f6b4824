#include "core/socket_tcp_listener.h"

#include <cerrno>
#include <limits>

namespace velafon {
namespace {

// The system's maximum: Linux cuts a larger backlog to net.core.somaxconn. A burst of callers then
// waits in the backlog instead of having its SYNs dropped.
constexpr int kBacklog = std::numeric_limits<int>::max();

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
