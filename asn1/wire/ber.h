#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "asn1/status.h"
#include "asn1/wire/ber_stream.h"

// The pieces of the Basic Encoding Rules (X.690) that all types share. A reader that meets
// malformed input gives nothing and says why in the stream's `errorCode`.

namespace velafon {

/// Fills the header's tag and form; its length is 0.
std::optional<ASN1BerHeader> BerReadIdentifier(ASN1BerInputStream& stream);
std::optional<int32_t> BerReadLength(ASN1BerInputStream& stream);
std::optional<ASN1BerHeader> BerReadHeader(ASN1BerInputStream& stream);
/// Looks ahead without consuming anything.
bool BerIsEndOfContents(ASN1BerInputStream& stream);

/// Numbers from 2^31 to 2^32 - 1 come back as their bit pattern.
std::optional<int32_t> BerReadInteger(ASN1BerInputStream& stream, int32_t length);

/// An element read where its octets lie: its identifier octet, whose tag number is below 31, and
/// its contents.
struct BerPlainElement {
  uint8_t identifier;
  ByteView contents;
};

/// The next element of `octets`, past which they move, if it has the plain form that encoders
/// write: one identifier octet and a definite length of one to five octets that stays within
/// `octets`. Nothing, and `octets` unchanged, for any other, which the readers above judge.
std::optional<BerPlainElement> BerReadPlainElement(ByteView& octets);

/// Is given the header of an element and reads its contents.
using BerElementReader = std::function<ASN1Status(const ASN1BerHeader&)>;

/// Walks the contents of a constructed element up to their length or end-of-contents marker.
ASN1Status BerReadElements(ASN1BerInputStream& stream, const ASN1BerHeader& header,
                           const BerElementReader& readElement);

/// Walks the primitive segments of the string under `header`, which may itself be the only one
/// (X.690 8.7.3). `takeSegment` returns false to refuse a segment.
ASN1Status BerReadSegments(ASN1BerInputStream& stream, const ASN1BerHeader& header,
                           ASN1Tag segmentTag, const std::function<bool(ByteView)>& takeSegment);

/// The octets of the string under `header`, with its segments joined.
ASN1Result<Bytes> BerReadStringContents(ASN1BerInputStream& stream, const ASN1BerHeader& header,
                                        ASN1Tag segmentTag);

void BerWriteHeader(ASN1BerOutputStream& stream, const ASN1BerHeader& header);
void BerWriteSignedInteger(ASN1BerOutputStream& stream, int32_t value);
void BerWriteUnsignedInteger(ASN1BerOutputStream& stream, uint32_t value);
void BerWriteEndOfContents(ASN1BerOutputStream& stream);

int32_t BerHeaderSize(const ASN1BerHeader& header);
/// Header and contents together, or `kBerIndefiniteLength`.
int32_t BerElementSize(const ASN1BerHeader& header);
int32_t BerSignedIntegerSize(int32_t value);
int32_t BerUnsignedIntegerSize(uint32_t value);

/// Appends the number in groups of seven bits, as high tag numbers and the arcs of an OBJECT
/// IDENTIFIER are written (X.690 8.1.2.4, 8.19.2).
void BerAppendBase128(Bytes& octets, uint32_t number);

}  // namespace velafon
