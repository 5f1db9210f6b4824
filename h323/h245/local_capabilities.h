#pragma once

// What this phone tells its peers that it can receive.

#include <span>

#include "h323/h245/capability_set.h"
#include "media/codec_info.h"

namespace velafon {

/// Offers the codecs of the playback device, in the user's order.
H245CapabilitySet BuildTerminalCapabilitySet();
H245CapabilitySet BuildTerminalCapabilitySet(std::span<const CodecInfo* const> codecs);

/// The MultiplexCapability of a terminal that takes part in no multipoint conferences.
ASN1ValuePtr BuildH2250Capability();

}  // namespace velafon
