#pragma once

#include <optional>
#include <string_view>

#include "asn1/view.h"

// One whole value to octets and back, for callers that need no framing and no reason for a failure.

namespace velafon {

std::optional<Bytes> EncodePer(ASN1View value);
std::optional<Bytes> EncodeBer(ASN1View value, bool definiteLengths = true);

/// Null when the octets do not start with a value of that type.
ASN1ValuePtr DecodePer(std::string_view moduleName, std::string_view typeName, ByteView octets);
ASN1ValuePtr DecodeBer(std::string_view moduleName, std::string_view typeName, ByteView octets);

}  // namespace velafon
