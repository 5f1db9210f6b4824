#pragma once

#include <cstdint>
#include <utility>

#include "core/event.h"
#include "core/ip_address_port.h"
#include "platform/bytes.h"

namespace velafon {

/// Octets on their way between a transport and the layers above it.
struct BinDataEvent : Event {
  explicit BinDataEvent(Bytes octets = {}, IPAddressPort peerAddress = {},
                        EventType type = EVENT_BIN_DATA)
      : Event(type), data(std::move(octets)), peer(peerAddress) {
    AddToCharge(data.size());
  }

  Bytes data;
  /// The sender of a received datagram, or the destination of one to be sent.
  IPAddressPort peer;
  /// The sender's own mark, which comes back in the SocketErrorEvent if sending fails.
  uint32_t cookie = 0;
};

}  // namespace velafon
