#pragma once

// Which of the host's own addresses the kernel sends from to reach a peer.

#include <cstdint>

namespace velafon {

/// The source address of the kernel's route to `peer` (IPv4, host byte order), or 0 if there is no
/// route. Neither blocks nor sends anything: it connects a datagram socket and asks its name.
uint32_t GetRouteSourceAddress(uint32_t peer, uint16_t port);

}  // namespace velafon
