#pragma once

#include <string>
#include <string_view>

#include "core/ip_address_port.h"

namespace velafon {

/// The dotted address that the phone gives as its own; empty when the host has none.
std::string GetLocalIPString();

/// Resolves a dotted address or a host name. The port is 0, and so is an unknown address.
IPAddressPort GetIPAddressFromString(std::string_view text);

}  // namespace velafon
