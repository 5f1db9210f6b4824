#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/socket_base.h"

namespace velafon {

/// A listening socket that hands each connection it accepts to its owner.
class SocketTCPListener : public CSocketBaseCE {
 public:
  using Handler = std::function<void(Socket connection)>;

  explicit SocketTCPListener(Handler onConnection)
      : CSocketBaseCE(Kind::kListening), onConnection_(std::move(onConnection)) {}

  bool Listen(uint32_t port);
  /// While disabled, connections wait in the backlog.
  void SetAcceptEnabled(bool enabled) {
    acceptEnabled_ = enabled;
    Watch({.read = enabled});
  }

 private:
  void OnAccept() override;

  Handler onConnection_;
  bool acceptEnabled_ = false;
};

/// The listening socket of a single connection, which closes it after the first peer.
using SocketTCPAcceptor = SocketTCPListener;

}  // namespace velafon
