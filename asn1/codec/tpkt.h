#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "asn1/types/type_info.h"
#include "asn1/wire/bit_input_stream.h"

// TPKT (RFC 1006 section 6), the framing of H.225.0 call signalling and H.245 on TCP.

namespace velafon {

inline constexpr uint8_t kTpktVersion = 3;
inline constexpr size_t kTpktHeaderSize = 4;
inline constexpr size_t kTpktMaxPayload = UINT16_MAX - kTpktHeaderSize;

struct TpktHeader {
  uint8_t version = 0;
  /// Counts the header too.
  size_t length = 0;
};

/// Nothing when the payload is too long for one frame.
std::optional<Bytes> MakeTpktFrame(ByteView payload);

/// The next four octets, unchecked and not consumed; nothing when there are fewer.
std::optional<TpktHeader> PeekTpktHeader(ASN1BitInputStream& stream);

/// The payload's length, when the stream holds a whole frame with a sound header. `consume` moves
/// past the header.
std::optional<size_t> PeekTpktFrame(ASN1BitInputStream& stream, bool consume = false);

/// Moves the payload of the next frame to the end of `target`; false when `PeekTpktFrame` fails.
bool ReadTpktFrame(ASN1BitInputStream& stream, ASN1BitStream& target);

/// Consume the next frame, if it is whole, and decode its payload. Null on any failure.
ASN1ValuePtr ASN1DecodeTpktFramePer(ASN1BitInputStream& stream, const ASN1TypeInfo& type);
ASN1ValuePtr ASN1DecodeTpktFrameBer(ASN1BitInputStream& stream, const ASN1TypeInfo& type);

}  // namespace velafon
