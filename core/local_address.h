#pragma once

// This host's own addresses, and which of them the phone tells its peers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ip_address_port.h"

namespace velafon {

/// That of the default route first, loopback last; each with `port`.
std::vector<IPAddressPort> GetLocalAddresses(uint32_t port = 0);
std::vector<std::string> GetLocalAddressTexts();
/// 0 if there is none.
uint32_t GetFirstLocalAddress();
bool IsLocalAddress(uint32_t address);
bool IsLoopback(uint32_t address);

/// The address from which the kernel reaches the peer: the source of its route there. Without a
/// route, the first local address. Loopback is offered to a peer that is not on loopback only when
/// there is neither a route nor another address, so that nothing can reach the peer anyway.
IPAddressPort BestLocalAddressFor(IPAddressPort peer);

/// The host address that the user chose in the options, which wins over every other.
std::optional<IPAddressPort> GetSelectedHostAddress();

/// The address to put into messages: the one that the user selected, or else the first local one,
/// the one by which the kernel reaches `peer`, or the local end of the connection to the peer.
/// Without a peer or a connection, the first local address.
IPAddressPort GetLocalTransportAddress();
IPAddressPort GetLocalTransportAddressFor(IPAddressPort peer);
IPAddressPort GetLocalTransportAddressOn(IPAddressPort connectionEnd, IPAddressPort peer);

}  // namespace velafon
