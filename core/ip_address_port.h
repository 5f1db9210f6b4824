#pragma once

#include <netinet/in.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velafon {

inline constexpr uint32_t kMaxPort = 65535;

/// An IPv4 address in host byte order with a port. Address 0 is no address.
struct IPAddressPort {
  uint32_t address = 0;
  uint32_t port = 0;

  auto operator<=>(const IPAddressPort&) const = default;

  /// Reads four numbers from 0 to 255 between dots and ignores what follows them. On failure both
  /// fields become 0.
  bool Parse(std::string_view text, uint32_t newPort);

  /// "192.0.2.7"; empty for no address.
  std::string ToText() const;
  /// "192.0.2.7 : 1720"
  std::string ToTextWithPort() const;
  /// "192.0.2.7:1720"
  std::string ToShortTextWithPort() const;
};

/// The address that is the whole of `text`: exactly four decimal parts from 0 to 255.
std::optional<uint32_t> ParseDottedQuad(std::string_view text);

/// A dotted quad other than 0.0.0.0 and 255.255.255.255.
bool IsValidIPAddress(std::string_view text);

/// A multicast group, or the broadcast address of every network. A call's media never goes there:
/// the phone has no multicast.
bool IsMulticastOrBroadcast(uint32_t address);

/// All zero for any family but AF_INET.
IPAddressPort SockaddrToIPAddressPort(const sockaddr_in& name);
sockaddr_in IPAddressPortToSockaddr(IPAddressPort address);

}  // namespace velafon
