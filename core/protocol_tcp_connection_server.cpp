#include "core/protocol_tcp_connection_server.h"

#include <memory>
#include <utility>

#include "core/protocol_tcp.h"

namespace velafon {

ProtocolTCPConnectionServer::ProtocolTCPConnectionServer(uint32_t port, std::string name)
    : Protocol(std::move(name)),
      listener_([this](Socket socket) { OnAccepted(std::move(socket)); }),
      logBound_(port) {
  listener_.Listen(port);
}

void ProtocolTCPConnectionServer::OnAccepted(Socket socket) {
  auto connection = std::make_unique<ProtocolTCP>("ProtocolTCP");
  if (!connection->AttachSocket(std::move(socket))) {
    return;
  }
  connection->SetLogged(logBound_.Admit());
  auto event = std::make_unique<TCPNewConnectionEvent>(std::move(connection),
                                                       lifetime_.Guard([this] { OnTaken(); }));
  event->SetTag(tag_);
  if (++untaken_ == kMaxUntaken) {
    listener_.SetAcceptEnabled(false);
  }
  SendUp(std::move(event));
}

void ProtocolTCPConnectionServer::OnTaken() {
  if (untaken_-- == kMaxUntaken && listener_.IsOpen()) {
    listener_.SetAcceptEnabled(true);
  }
}

}  // namespace velafon
