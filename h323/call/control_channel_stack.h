#pragma once

#include <memory>

#include "core/protocol.h"
#include "core/protocol_tcp.h"
#include "h323/h245/protocol_h245.h"
#include "h323/h245/protocol_h245_message_codec.h"

namespace velafon {

/// The layers between a call and the peer's H.245. What they have been given to send still leaves
/// when they are destroyed.
class ControlChannelStack {
 public:
  static constexpr uint32_t kConnectionTag = 1;

  /// The connection, which is listening or connecting, goes to the call's driver.
  ControlChannelStack(Protocol& call, std::unique_ptr<ProtocolTCP> connection);
  ~ControlChannelStack();

  void Send(EventPtr event) { h245_->PostFromAbove(std::move(event)); }
  /// For a message that belongs to no procedure.
  void SendMessage(ASN1ValuePtr message);
  IPAddressPort GetListeningAddress() const { return connection_->GetListeningIPAddress(); }

 private:
  ProtocolHandle<ProtocolH245> h245_;
  ProtocolH245MessageCodec codec_;
  ProtocolHandle<ProtocolTCP> connection_;
};

}  // namespace velafon
