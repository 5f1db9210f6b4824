#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "core/ip_address_port.h"
#include "platform/socket.h"

namespace velafon {

/// The two UDP sockets of a call on consecutive ports: RTP in both directions, and RTCP, whose port
/// is only reserved. One thread may send and another receive while the addresses are changed.
///
/// Only the host that the call signalled, for its RTP or its RTCP, is heard, from any of its ports:
/// a stranger's stream must not play over the peer's silence.
class CRTPSocketPair {
 public:
  /// Binds the first free pair of the options' port range on the options' host address. None when
  /// there is no such pair; the log says why, under `logContext`.
  static std::unique_ptr<CRTPSocketPair> Create(uint32_t logContext);

  IPAddressPort GetLocalAddress() const;
  IPAddressPort GetLocalControlAddress() const;

  /// 0.0.0.0, as for a call on hold, leaves the peer's host as it was.
  void SetRemoteAddress(const IPAddressPort& address);
  void SetRemoteControlAddress(const IPAddressPort& address);
  const IPAddressPort& GetRemoteControlAddress() const { return remoteControlAddress_; }

  /// The address that the call told its peer, from which RTP then leaves; 0 leaves the choice to
  /// the kernel's route. A peer that hears only the host it was told, as this phone does, would
  /// drop RTP from another address of a host that has several.
  void SetSourceAddress(uint32_t address) { sourceHost_ = htonl(address); }

  bool Send(ByteView datagram);

  /// The next datagram from the peer's host, valid until the next call; none when nothing waits.
  /// One that is too long comes as empty, and so does a long run of others' datagrams.
  std::optional<ByteView> Receive();

  /// The datagrams that came from another host than the peer's.
  uint32_t GetStrayCount() const { return strayCount_; }

 private:
  static constexpr size_t kMaxDatagram = 4096;
  /// How many strangers' datagrams one Receive passes over at the most.
  static constexpr int kMaxStraysPerReceive = 64;

  bool IsFromPeer(const sockaddr_in& sender) const;

  /// 0 or an errno value.
  int Bind(uint32_t host, uint32_t port);

  Socket rtpSocket_;
  Socket controlSocket_;
  std::mutex remoteMutex_;
  sockaddr_in remoteSockaddr_{};
  IPAddressPort remoteControlAddress_;
  /// In network byte order; 0 until the call has signalled one.
  std::atomic<uint32_t> peerHost_ = 0;
  std::atomic<uint32_t> peerControlHost_ = 0;
  std::atomic<uint32_t> sourceHost_ = 0;
  std::atomic<uint32_t> strayCount_ = 0;
  std::array<uint8_t, kMaxDatagram + 1> buffer_{};  ///< The spare octet shows a cut datagram.
};

}  // namespace velafon
