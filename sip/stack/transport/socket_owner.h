#pragma once

#include <memory>

#include "core/protocol.h"
#include "core/protocol_driver.h"
#include "sip/stack/finish_pending_events.h"

namespace velafon {

/// A handler that stands on a socket protocol of its own. It gives that to the driver when it
/// starts, and ends it, once all is sent, when it goes.
template <typename SocketProtocol>
class SIPSocketOwner : public Protocol {
 public:
  void Initialize() override {
    Protocol::Initialize();
    GetDriver()->Attach(std::move(unattached_));
  }

  void OnDetach() override {
    Unlink();
    if (socket_) {
      socket_->Unlink();
      FinishPendingEvents(*socket_);
      socket_.MarkDeadAndForget();
    }
  }

 protected:
  SIPSocketOwner(std::unique_ptr<SocketProtocol> socket, std::string name)
      : Protocol(std::move(name)), socket_(socket.get()), unattached_(std::move(socket)) {
    Stack(*this, *socket_);
  }

  SocketProtocol& GetSocketProtocol() const { return *socket_; }

 private:
  ProtocolHandle<SocketProtocol> socket_;
  std::unique_ptr<SocketProtocol> unattached_;
};

}  // namespace velafon
