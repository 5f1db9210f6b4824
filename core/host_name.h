#pragma once

// Host names and their look-up. A look-up blocks until the name service answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ip_address_port.h"

namespace velafon {

/// Letters, digits, "-", "_" and single dots, beginning with neither a digit nor a dot.
bool IsValidHostName(std::string_view text);
bool IsValidHostOrIPAddress(std::string_view text);

/// The address of a dotted quad or a name; 0 on failure.
uint32_t ResolveAddress(std::string_view text);
/// The same for a valid host name only.
std::optional<uint32_t> ResolveHostName(std::string_view text);

/// Every address of a host, each with `port`.
std::vector<IPAddressPort> GetHostAddresses(std::string_view host, uint32_t port);

/// Empty if the address has no name.
std::string ReverseLookupName(IPAddressPort address);

}  // namespace velafon
