#pragma once

// Who this endpoint says it is. Where it is comes from core/local_address.h.

#include <string>

#include "asn1/view.h"

namespace velafon {

/// The user's first and last name, or a stand-in if the options have neither.
std::string GetLocalDisplayName();

/// The aliases that a SETUP announces: those registered with the gatekeeper if one is used, else
/// the display name.
ASN1ValuePtr BuildLocalAliasList();

/// Whether another program, such as a second phone, has the call-signalling port.
bool IsH323PortInUse();

}  // namespace velafon
