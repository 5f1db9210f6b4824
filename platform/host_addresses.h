#pragma once

// The name service and the host's own interfaces. Addresses are IPv4, in host byte order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// The addresses of the interfaces that are up: that of the default route first, loopback last.
std::vector<uint32_t> GetInterfaceAddresses();

/// These two block until the name service answers. Both give nothing on failure.
std::vector<uint32_t> LookUpAddresses(std::string_view name);
std::string LookUpName(uint32_t address);

std::string GetLocalHostName();

}  // namespace velafon
