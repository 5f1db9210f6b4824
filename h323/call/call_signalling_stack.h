#pragma once

#include <memory>

#include "core/protocol.h"
#include "core/protocol_tcp.h"
#include "h323/q931/protocol_h225_message_codec.h"
#include "h323/q931/protocol_q931.h"

namespace velafon {

/// The layers between a call and the peer's call signalling. What they have been given to send
/// still leaves when they are destroyed.
class CallSignallingStack {
 public:
  static constexpr uint32_t kConnectionTag = 0;

  /// The connection goes to the call's driver.
  CallSignallingStack(Protocol& call, std::unique_ptr<ProtocolTCP> connection);
  ~CallSignallingStack() { connection_.MarkDeadAndForget(); }

  ProtocolQ931& GetQ931() { return q931_; }
  bool Connect(IPAddressPort peer) { return connection_->Connect(peer); }
  /// Writes to the connection now all that the call has sent, as far as the socket takes it. True
  /// if nothing is left to write: all of it has been written, or the connection is not up.
  bool Flush();
  /// Hands up to the call now what the peer has sent so far, as far as the connection's budget
  /// lets it read.
  void TakeInArrived();
  /// Each is all zero once the connection is gone.
  IPAddressPort GetPeerAddress() const {
    return connection_ ? connection_->GetPeerIPAddress() : IPAddressPort();
  }
  IPAddressPort GetLocalAddress() const {
    return connection_ ? connection_->GetLocalIPAddress() : IPAddressPort();
  }

 private:
  ProtocolQ931 q931_;
  ProtocolH225MessageCodec codec_;
  ProtocolHandle<ProtocolTCP> connection_;
};

}  // namespace velafon
