#pragma once

#include <cstdint>
#include <optional>

#include "asn1/types/constraints.h"
#include "asn1/wire/per.h"

// How PER codes the size of strings, bit strings and lists (X.691 10.9).

namespace velafon {

/// A string or bit string of a fixed size up to this is not aligned to an octet.
inline constexpr uint32_t kPerMaxUnalignedBits = 16;

/// The bounds by which one value's size is coded.
struct PerSizeBounds {
  uint32_t lower = 0;
  uint32_t upper = UINT32_MAX;
  /// The size is outside the root of an extensible constraint.
  bool extended = false;

  /// A fixed size is not written at all.
  bool IsFixed() const { return lower == upper && upper < kPerLargeLengthBound; }
};

/// Reads the extension bit, if the constraint has one.
ASN1Result<PerSizeBounds> PerDecodeSizeBounds(ASN1PerInputStream& stream,
                                              const std::optional<ASN1RangeConstraint>& size);

/// Writes the extension bit, if the constraint has one. Fails for a count that it does not allow.
ASN1Result<PerSizeBounds> PerEncodeSizeBounds(ASN1PerOutputStream& stream,
                                              const std::optional<ASN1RangeConstraint>& size,
                                              size_t count);

/// Reads the length of each fragment and has `readItems(count)` read its items.
template <typename ReadItems>
ASN1Status PerDecodeFragments(ASN1PerInputStream& stream, const PerSizeBounds& bounds,
                              ReadItems readItems) {
  ASN1Result<PerLength> length = PerDecodeConstrainedLength(stream, bounds.lower, bounds.upper);
  while (length) {
    const ASN1Status status = readItems(length->count);
    if (status != kASN1Ok || !length->isFragment) {
      return status;
    }
    length = PerDecodeLengthDeterminant(stream);
  }
  return length.GetStatus();
}

/// Writes the length of each fragment and has `writeItems(first, count)` write its items.
template <typename WriteItems>
ASN1Status PerEncodeFragments(ASN1PerOutputStream& stream, const PerSizeBounds& bounds,
                              size_t total, WriteItems writeItems) {
  PerLength length = PerEncodeConstrainedLength(stream, bounds.lower, bounds.upper, total);
  for (size_t first = 0;;) {
    const ASN1Status status = writeItems(first, length.count);
    if (status != kASN1Ok || !length.isFragment) {
      return status;
    }
    first += length.count;
    length = PerEncodeLengthDeterminant(stream, total - first);
  }
}

}  // namespace velafon
