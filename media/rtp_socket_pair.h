#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "core/ip_address_port.h"
#include "platform/socket.h"

namespace velafon {

/// The two UDP sockets of a call on consecutive ports: RTP in both directions, and RTCP, whose port
/// is only reserved. One thread may send and another receive while the addresses are changed.
class CRTPSocketPair {
 public:
  /// Binds the first free pair of the options' port range on the options' host address. None when
  /// there is no such pair; the log says why, under `logContext`.
  static std::unique_ptr<CRTPSocketPair> Create(uint32_t logContext);

  IPAddressPort GetLocalAddress() const;
  IPAddressPort GetLocalControlAddress() const;

  void SetRemoteAddress(const IPAddressPort& address);
  void SetRemoteControlAddress(const IPAddressPort& address) { remoteControlAddress_ = address; }
  const IPAddressPort& GetRemoteControlAddress() const { return remoteControlAddress_; }

  bool Send(ByteView datagram);

  /// The next datagram from any sender, valid until the next call; none when nothing waits. One
  /// that is too long comes as empty.
  std::optional<ByteView> Receive();

 private:
  static constexpr size_t kMaxDatagram = 4096;

  /// 0 or an errno value.
  int Bind(uint32_t host, uint32_t port);

  Socket rtpSocket_;
  Socket controlSocket_;
  std::mutex remoteMutex_;
  sockaddr_in remoteSockaddr_{};
  IPAddressPort remoteControlAddress_;
  std::array<uint8_t, kMaxDatagram + 1> buffer_{};  ///< The spare octet shows a cut datagram.
};

}  // namespace velafon
