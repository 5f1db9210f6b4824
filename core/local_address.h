#pragma once

// This host's own addresses, and which of them the phone tells its peers.

#include <cstdint>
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

/// The first of the local addresses that share the longest prefix with the peer's. A loopback
/// address is offered to another host only if there is nothing else.
IPAddressPort BestLocalAddressFor(IPAddressPort peer);

/// The address to put into messages: the one that the user selected, or else the first local one or
/// the best one for `peer`.
IPAddressPort GetLocalTransportAddress();
IPAddressPort GetLocalTransportAddressFor(IPAddressPort peer);

}  // namespace velafon
