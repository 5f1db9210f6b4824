#pragma once

#include <netinet/in.h>

#include <cerrno>
#include <cstddef>
#include <span>

#include "platform/bytes.h"
#include "platform/descriptor.h"

namespace velafon {

enum class SocketType { kStream, kDatagram };

/// How many octets a send or receive moved, or the errno value with which it failed.
struct TransferResult {
  size_t size = 0;
  int error = 0;

  bool WouldBlock() const { return error == EAGAIN; }
};

/// An IPv4 socket that never blocks, raises no SIGPIPE and is not inherited by other programs.
/// Operations that return `int` give 0 or an errno value.
class Socket {
 public:
  int Open(SocketType type);
  void Close() { descriptor_ = Descriptor(); }
  bool IsOpen() const { return static_cast<bool>(descriptor_); }
  int GetDescriptor() const { return descriptor_.Get(); }

  /// A stream socket may take a port whose old connections are still in TIME_WAIT. A datagram
  /// socket never shares its port: a failed bind is how callers learn that it is taken.
  int Bind(const sockaddr_in& address);
  int Listen(int backlog);
  int Accept(Socket& connection);

  /// 0 also while the connection is under way. The socket then becomes writable, and TakeError
  /// tells the outcome.
  int Connect(const sockaddr_in& address);
  int TakeError();

  TransferResult Send(ByteView data);
  /// Success with no octets is the end of the stream.
  TransferResult Receive(std::span<uint8_t> buffer);
  TransferResult SendTo(ByteView data, const sockaddr_in& address);
  /// The same from the local address `source`, which a socket bound to every address would not
  /// otherwise choose; INADDR_ANY leaves it to the kernel's route.
  TransferResult SendTo(ByteView data, const sockaddr_in& address, in_addr source);
  /// A datagram is cut to the size of `buffer`.
  TransferResult ReceiveFrom(std::span<uint8_t> buffer, sockaddr_in& sender);

  /// All zero if there is none.
  sockaddr_in GetLocalName() const;
  sockaddr_in GetPeerName() const;

 private:
  void EnableOption(int level, int option);

  Descriptor descriptor_;
  SocketType type_ = SocketType::kStream;
};

}  // namespace velafon
