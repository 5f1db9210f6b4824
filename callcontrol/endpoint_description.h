#pragma once

// How the phone describes itself in H.225.0 messages.

#include "asn1/view.h"

namespace velafon {

class RASClient;

ASN1ValuePtr BuildVendorIdentifier();

/// The RasMessage that answers an InfoRequest; null while the client has no RAS address.
ASN1ValuePtr BuildInfoRequestResponse(const RASClient& client, ASN1View infoRequest);

}  // namespace velafon
