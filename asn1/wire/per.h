#pragma once

#include <cstdint>

#include "asn1/status.h"
#include "asn1/wire/bit_input_stream.h"
#include "asn1/wire/bit_output_stream.h"

// Whole numbers and lengths in the aligned Packed Encoding Rules (X.691 clause 10). Decoded numbers
// are not compared with their upper bound, and encoders expect numbers within their bounds.

namespace velafon {

inline constexpr uint32_t kPerFragmentUnit = 16384;
/// From this upper bound on, a length is coded as if it had no bounds.
inline constexpr uint32_t kPerLargeLengthBound = 65536;

/// How many items follow a length, and whether another length follows those.
struct PerLength {
  uint32_t count = 0;
  bool isFragment = false;

  bool operator==(const PerLength&) const = default;
};

/// The share of `length` items that one length determinant can announce.
PerLength PerFirstFragment(size_t length);

ASN1Result<bool> PerDecodeBit(ASN1PerInputStream& stream);
/// At most 8 bits.
ASN1Result<uint32_t> PerDecodeBits(ASN1PerInputStream& stream, unsigned count);
ASN1Result<uint32_t> PerDecodeAlignedOctet(ASN1PerInputStream& stream);
ASN1Result<uint32_t> PerDecodeAligned16(ASN1PerInputStream& stream);

// These leave the read position where it was when they fail.
ASN1Result<uint32_t> PerDecodeLargeWholeNumber(ASN1PerInputStream& stream);
ASN1Result<uint32_t> PerDecodeSemiConstrainedNumber(ASN1PerInputStream& stream);
/// Two's complement in the fewest octets after their count (X.691 10.8); at most 4 octets here.
ASN1Result<int32_t> PerDecodeUnconstrainedWholeNumber(ASN1PerInputStream& stream);
ASN1Result<uint32_t> PerDecodeNormallySmallNumber(ASN1PerInputStream& stream);
ASN1Result<uint32_t> PerDecodeConstrainedWholeNumber(ASN1PerInputStream& stream, uint32_t lower,
                                                     uint32_t upper);
ASN1Result<PerLength> PerDecodeLengthDeterminant(ASN1PerInputStream& stream);
ASN1Result<PerLength> PerDecodeConstrainedLength(ASN1PerInputStream& stream, uint32_t lower,
                                                 uint32_t upper);
ASN1Result<PerLength> PerDecodeNormallySmallLength(ASN1PerInputStream& stream);

void PerEncodeBit(ASN1PerOutputStream& stream, bool bit);
/// At most 8 bits.
ASN1Status PerEncodeBits(ASN1PerOutputStream& stream, uint32_t value, unsigned count);
void PerEncodeAlignedOctet(ASN1PerOutputStream& stream, uint32_t value);
void PerEncodeAligned16(ASN1PerOutputStream& stream, uint32_t value);
void PerEncodeLargeWholeNumber(ASN1PerOutputStream& stream, uint32_t value);
void PerEncodeSemiConstrainedNumber(ASN1PerOutputStream& stream, uint32_t value);
void PerEncodeUnconstrainedWholeNumber(ASN1PerOutputStream& stream, int32_t value);
void PerEncodeNormallySmallNumber(ASN1PerOutputStream& stream, uint32_t value);
void PerEncodeConstrainedWholeNumber(ASN1PerOutputStream& stream, uint32_t lower, uint32_t upper,
                                     uint32_t value);

// These return how many items the caller must write next.
PerLength PerEncodeLengthDeterminant(ASN1PerOutputStream& stream, size_t length);
PerLength PerEncodeConstrainedLength(ASN1PerOutputStream& stream, uint32_t lower, uint32_t upper,
                                     size_t length);
PerLength PerEncodeNormallySmallLength(ASN1PerOutputStream& stream, size_t length);

/// Whether the value lies outside the root of its type; only an extensible type has this bit.
ASN1Result<bool> PerDecodeExtensionBit(ASN1PerInputStream& stream, bool extensible);
/// Fails for a value outside the root of a type that is not extensible.
ASN1Status PerEncodeExtensionBit(ASN1PerOutputStream& stream, bool extensible, bool extended);

/// The index of a CHOICE alternative or an ENUMERATED item, with the extension bit (X.691 13, 22).
/// A root index is not compared with the root count.
struct PerIndex {
  int index = 0;
  bool extended = false;
};
ASN1Result<PerIndex> PerDecodeIndex(ASN1PerInputStream& stream, int rootCount, bool extensible);
ASN1Status PerEncodeIndex(ASN1PerOutputStream& stream, int rootCount, bool extensible, int index);

/// For contents that the caller has cut into fragments; refuses a length that is not one.
ASN1Status PerEncodeFragmentLength(ASN1PerOutputStream& stream, size_t length);

}  // namespace velafon
