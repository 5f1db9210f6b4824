#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

  void SetDefaultRemote(std::string_view host, uint32_t port);
  bool HasDefaultRemote() const { return !defaultHost_.empty() && defaultPort_ != 0; }

  bool Send(const BinDataEvent& packet) { return SendTo(defaultHost_, defaultPort_, packet); }
  bool SendTo(std::string_view host, uint32_t port, const BinDataEvent& packet);

 private:
  void OnReceive() override;

  ProtocolUDP& owner_;
  bool reportErrors_;
  std::string defaultHost_;
  uint32_t defaultPort_ = 0;
  std::vector<uint8_t> buffer_;  ///< Taken at the first datagram, for all that follow.
};

}  // namespace velafon
