#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bin_data_event.h"
#include "core/socket_base.h"

namespace velafon {

class ProtocolUDP;

/// The socket of a ProtocolUDP, through which it sends up what arrives and what fails.
class SocketUDP : public CSocketBaseCE {
 public:
  /// The largest datagram that UDP carries; no datagram is cut (RFC 3261, 18: 65,535 octets).
  static constexpr size_t kMaxDatagramSize = 65535;

  SocketUDP(ProtocolUDP& owner, bool reportErrors)
      : CSocketBaseCE(Kind::kData), owner_(owner), reportErrors_(reportErrors) {}

  bool Create(uint32_t port);

  void SetDefaultRemote(IPAddressPort remote) { defaultRemote_ = remote; }
  bool HasDefaultRemote() const { return defaultRemote_.address != 0 && defaultRemote_.port != 0; }

  bool Send(const BinDataEvent& packet) { return SendTo(defaultRemote_, packet); }
  bool SendTo(IPAddressPort destination, const BinDataEvent& packet);

 private:
  void OnReceive() override;

  ProtocolUDP& owner_;
  bool reportErrors_;
  IPAddressPort defaultRemote_;
  std::vector<uint8_t> buffer_;  ///< Taken at the first datagram, for all that follow.
};

}  // namespace velafon
