#include "asn1/values/per_size.h"

namespace velafon {
namespace {

PerSizeBounds BoundsOf(const ASN1RangeConstraint& size, bool extended) {
  return extended ? PerSizeBounds{.extended = true} : PerSizeBounds{size.lower, size.upper};
}

}  // namespace

ASN1Result<PerSizeBounds> PerDecodeSizeBounds(ASN1PerInputStream& stream,
                                              const std::optional<ASN1RangeConstraint>& size) {
  if (!size) {
    return PerSizeBounds{};
  }
  const auto extended = PerDecodeExtensionBit(stream, size->extensible);
  if (!extended) {
    return extended.GetStatus();
  }
  return BoundsOf(*size, *extended);
}

ASN1Result<PerSizeBounds> PerEncodeSizeBounds(ASN1PerOutputStream& stream,
                                              const std::optional<ASN1RangeConstraint>& size,
                                              size_t count) {
  if (!size) {
    return PerSizeBounds{};
  }
  const bool extended = count < size->lower || count > size->upper;
  const ASN1Status status = PerEncodeExtensionBit(stream, size->extensible, extended);
  if (status != kASN1Ok) {
    return status;
  }
  return BoundsOf(*size, extended);
}

}  // namespace velafon
