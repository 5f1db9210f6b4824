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

void SocketTCPListener::OnAccept() {
  Socket connection;
  const int error = GetSocket().Accept(connection);
  if (error == 0) {
    onConnection_(std::move(connection));
  } else if (error != EAGAIN && error != ECONNABORTED) {
    // Out of descriptors or memory. The connection is still waiting and would wake us at once.
    PauseReading();
  }
}

}  // namespace velafon
