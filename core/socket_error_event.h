#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/event.h"

namespace velafon {

enum SocketErrorCode : uint32_t { kSocketSendFailed = 0, kSocketReceiveFailed = 1 };

/// A datagram could not be sent or received.
struct SocketErrorEvent : Event {
  SocketErrorEvent(SocketErrorCode code, std::string addressText, uint32_t portNumber,
                   uint32_t packetCookie = 0)
      : Event(EVENT_SOCKET_ERROR, code),
        address(std::move(addressText)),
        port(portNumber),
        cookie(packetCookie) {}

  std::string address;
  uint32_t port;
  /// That of the BinDataEvent that could not be sent.
  uint32_t cookie;
};

}  // namespace velafon
