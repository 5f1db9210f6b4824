#pragma once

// The H.225.0 values by which an endpoint says what it is.

#include <string_view>

#include "asn1/view.h"

namespace velafon {

/// A VendorIdentifier whose T.35 codes are all 0.
ASN1ValuePtr CreateVendorIdentifier(std::string_view productId, std::string_view versionId);

/// The EndpointType of a terminal without a multipoint controller.
ASN1ValuePtr CreateTerminalEndpointType(ASN1View vendor);

}  // namespace velafon
