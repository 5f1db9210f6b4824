#pragma once

// News of TCP connections. Errors are errno values.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/event.h"
#include "core/ip_address_port.h"

namespace velafon {

class ProtocolTCP;

enum TCPEventCode : uint32_t {
  TCP_EVENT_CONNECT_RESULT = 1,
  TCP_EVENT_ERROR = 2,
  TCP_EVENT_NEW_CONNECTION = 4,
};

struct TCPEvent : Event {
  explicit TCPEvent(TCPEventCode code) : Event(EVENT_TCP, code) {}
};

/// The outcome of ProtocolTCP::Connect, or a peer's arrival at the protocol's own listening socket.
/// It comes once, before any data. A failure is followed by a TCPErrorEvent.
struct TCPConnectResultEvent : TCPEvent {
  explicit TCPConnectResultEvent(IPAddressPort peer, int socketError = 0)
      : TCPEvent(TCP_EVENT_CONNECT_RESULT),
        success(socketError == 0),
        address(peer.ToText()),
        port(peer.port),
        error(socketError) {}

  bool success;
  std::string address;
  uint32_t port;
  int error;
};

/// The connection is over. It comes once, after all data; not after our own Close.
struct TCPErrorEvent : TCPEvent {
  /// `local` is our end of the connection, or all zero if that is not known.
  explicit TCPErrorEvent(int socketError, IPAddressPort local = {})
      : TCPEvent(TCP_EVENT_ERROR),
        address(local.address == 0 ? "<unknown>" : local.ToText()),
        port(local.port),
        error(socketError) {}

  std::string address;
  uint32_t port;
  /// 0 if the peer closed in order. It sends no more, but what is sent down still reaches it until
  /// the connection is closed from this side.
  int error;
};

/// A server has accepted a connection. It is closed with the event unless someone moves it out,
/// links it and attaches it to a driver.
struct TCPNewConnectionEvent : TCPEvent {
  /// `onHandled` runs when the event has been handled and goes.
  explicit TCPNewConnectionEvent(std::unique_ptr<ProtocolTCP> accepted,
                                 std::function<void()> onHandled = {});
  ~TCPNewConnectionEvent() override;

  std::unique_ptr<ProtocolTCP> connection;

 private:
  std::function<void()> onHandled_;
};

}  // namespace velafon
