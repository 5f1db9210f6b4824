#pragma once

// The name service and the host's own interfaces. Addresses are IPv4, in host byte order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velafon {

/// The addresses of the interfaces that are up: that of the default route first, loopback last.
/// The list is kept, and read again once the kernel reports a change of address, route or link.
std::vector<uint32_t> GetInterfaceAddresses();
/// For a thread that has moved into another network namespace.
void ForgetInterfaceAddresses();

/// These two block until the name service answers. Both give nothing on failure.
std::vector<uint32_t> LookUpAddresses(std::string_view name);
std::string LookUpName(uint32_t address);

std::string GetLocalHostName();

}  // namespace velafon
