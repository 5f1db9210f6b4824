/*
 * Wraps the IPv4 socket calls so that failures come back as errno values in the result. Open or
 * Accept supplies the descriptor that the other calls work on, and records the type that Bind
 * consults. Both create it non-blocking, so a transfer that cannot proceed at once returns with an
 * error for which WouldBlock is true, and the caller tries again when the socket is ready. The
 * helpers at the top turn system results into errors, sizes and addresses.
 */
#include "platform/socket.h"

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

namespace velafon {
namespace {

// Given to the call that creates the descriptor, which leaves no moment in which another thread
// could start a program that inherits it.
constexpr int kDescriptorFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;

// Must directly follow the system call, because another call may overwrite errno.
int ErrorOf(int result) {
  return result < 0 ? errno : 0;
}

TransferResult ResultOf(ssize_t size) {
  return size < 0 ? TransferResult{.error = errno}
                  : TransferResult{.size = static_cast<size_t>(size)};
}

const sockaddr* Generic(const sockaddr_in& address) {
  return reinterpret_cast<const sockaddr*>(&address);
}

sockaddr* Generic(sockaddr_in& address) {
  return reinterpret_cast<sockaddr*>(&address);
}

sockaddr_in GetName(int descriptor, int (*query)(int, sockaddr*, socklen_t*)) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // On failure a fresh zero address is returned, not one that the query may have touched.
  return query(descriptor, Generic(address), &length) == 0 ? address : sockaddr_in{};
}

}  // namespace

int Socket::Open(SocketType type) {
  const int kind = type == SocketType::kStream ? SOCK_STREAM : SOCK_DGRAM;
  const int descriptor = socket(AF_INET, kind | kDescriptorFlags, 0);
  if (descriptor < 0) {
    return errno;
  }
  descriptor_ = Descriptor(descriptor);
  type_ = type;
  if (type == SocketType::kStream) {
    // Signalling is a dialogue of small messages, which Nagle's algorithm would hold back.
    // Accepted connections inherit the option.
    EnableOption(IPPROTO_TCP, TCP_NODELAY);
  }
  return 0;
}

int Socket::Bind(const sockaddr_in& address) {
  // With port 0 the kernel picks a free port, so there is no old one to take over.
  if (type_ == SocketType::kStream && address.sin_port != 0) {
    EnableOption(SOL_SOCKET, SO_REUSEADDR);
  }
  return ErrorOf(bind(GetDescriptor(), Generic(address), sizeof address));
}

int Socket::Listen(int backlog) {
  return ErrorOf(listen(GetDescriptor(), backlog));
}

int Socket::Accept(Socket& connection) {
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
  // are given again. The peer's address is not fetched here; GetPeerName supplies it.
  const int descriptor = accept4(GetDescriptor(), nullptr, nullptr, kDescriptorFlags);
  if (descriptor < 0) {
    return errno;
  }
  connection.descriptor_ = Descriptor(descriptor);
  connection.type_ = SocketType::kStream;
  return 0;
}

int Socket::Connect(const sockaddr_in& address) {
  const int error = ErrorOf(connect(GetDescriptor(), Generic(address), sizeof address));
  // A non-blocking stream socket normally reports EINPROGRESS while the handshake runs. A datagram
  // socket only records its peer and is done at once.
  return error == EINPROGRESS ? 0 : error;
}

int Socket::TakeError() {
  int error = 0;
  socklen_t length = sizeof error;
  // Reading SO_ERROR also clears it, so a second call does not repeat the outcome. If the query
  // itself fails, its own errno is returned.
  return getsockopt(GetDescriptor(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
}

TransferResult Socket::Send(ByteView data) {
  // A stream may accept fewer octets than were offered; the caller has to send the rest. Writing
  // to a closed connection gives EPIPE instead of a signal.
  return ResultOf(send(GetDescriptor(), data.data(), data.size(), MSG_NOSIGNAL));
}

TransferResult Socket::Receive(std::span<uint8_t> buffer) {
  return ResultOf(recv(GetDescriptor(), buffer.data(), buffer.size(), 0));
}

TransferResult Socket::SendTo(ByteView data, const sockaddr_in& address) {
  return ResultOf(sendto(GetDescriptor(), data.data(), data.size(), MSG_NOSIGNAL, Generic(address),
                         sizeof address));
}

TransferResult Socket::SendTo(ByteView data, const sockaddr_in& address, in_addr source) {
  if (source.s_addr == INADDR_ANY) {
    return SendTo(data, address);
  }
  // ip(7): IP_PKTINFO's ipi_spec_dst sets the source address of a datagram.
  iovec piece{.iov_base = const_cast<uint8_t*>(data.data()), .iov_len = data.size()};
  // CMSG_SPACE includes the padding after the data and CMSG_LEN does not: with a 16-byte header
  // and 12 bytes of in_pktinfo these are 32 and 28. The array takes the larger, and needs the
  // alignment because a cmsghdr is written into it.
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
  msghdr message{.msg_name = const_cast<sockaddr*>(Generic(address)),
                 .msg_namelen = sizeof address,
                 .msg_iov = &piece,
                 .msg_iovlen = 1,
                 .msg_control = control.data(),
                 .msg_controllen = control.size(),
                 .msg_flags = 0};
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_PKTINFO;
  header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  // Interface 0 leaves the choice of interface to routing; only the source address is set.
  const in_pktinfo information{.ipi_ifindex = 0, .ipi_spec_dst = source, .ipi_addr = {}};
  // Copied bytewise, as CMSG_DATA need not be aligned for the structure.
  std::memcpy(CMSG_DATA(header), &information, sizeof information);
  return ResultOf(sendmsg(GetDescriptor(), &message, MSG_NOSIGNAL));
}

TransferResult Socket::ReceiveFrom(std::span<uint8_t> buffer, sockaddr_in& sender) {
  socklen_t length = sizeof sender;
  return ResultOf(
      recvfrom(GetDescriptor(), buffer.data(), buffer.size(), 0, Generic(sender), &length));
}

sockaddr_in Socket::GetLocalName() const {
  return GetName(GetDescriptor(), getsockname);
}

sockaddr_in Socket::GetPeerName() const {
  return GetName(GetDescriptor(), getpeername);
}

void Socket::EnableOption(int level, int option) {
  const int enabled = 1;
  setsockopt(GetDescriptor(), level, option, &enabled, sizeof enabled);
}

}  // namespace velafon
