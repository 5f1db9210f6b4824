#pragma once

// The entries and descriptors of a TerminalCapabilitySet.

#include <cstdint>
#include <span>
#include <string_view>

#include "asn1/view.h"

namespace velafon {

/// Null without a capability, and unless the number is from 1 to 65535.
ASN1ValuePtr CreateCapabilityTableEntry(uint32_t number, ASN1ValuePtr capability);

/// A descriptor that offers any one of the entries.
ASN1ValuePtr CreateCapabilityDescriptor(uint32_t number, std::span<const uint32_t> entryNumbers);

/// The first entry that has the same audio format under that alternative of Capability, such as
/// "receiveAudioCapability".
ASN1View FindCapabilityTableEntry(ASN1View table, std::string_view alternative, ASN1View audio);

}  // namespace velafon
