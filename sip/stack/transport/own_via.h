#pragma once

#include "core/ip_address_port.h"
#include "sip/message/via_parm.h"

namespace velafon {

/// Whether the top Via of a response names this phone: by `named`, the address that the phone names
/// to the peer, or by any other of its own addresses, for a peer that answers from another of its
/// own. If not, that is logged, and the response is to be dropped (RFC 3261, 18.1.2).
bool IsOwnVia(const CViaParm& via, IPAddressPort named);

}  // namespace velafon
