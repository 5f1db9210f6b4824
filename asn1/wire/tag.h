#pragma once

#include <cstdint>

namespace velafon {

/// A tag word: the class in bits 31 and 30, EXPLICIT in bit 29 and the number below.
using ASN1Tag = uint32_t;

enum class ASN1TagClass : uint32_t { kUniversal, kApplication, kContext, kPrivate };

inline constexpr unsigned kASN1TagClassShift = 30;
inline constexpr ASN1Tag kASN1ExplicitBit = 0x20000000;
inline constexpr ASN1Tag kASN1MaxTagNumber = kASN1ExplicitBit - 1;
/// Has every bit set, so test for it before looking at a tag's class.
inline constexpr ASN1Tag kASN1Untagged = 0xFFFFFFFF;

constexpr ASN1Tag MakeTag(ASN1TagClass tagClass, uint32_t number) {
  return static_cast<uint32_t>(tagClass) << kASN1TagClassShift | number;
}

constexpr ASN1TagClass GetTagClass(ASN1Tag tag) {
  return static_cast<ASN1TagClass>(tag >> kASN1TagClassShift);
}

constexpr uint32_t GetTagNumber(ASN1Tag tag) {
  return tag & kASN1MaxTagNumber;
}

constexpr bool IsExplicitTag(ASN1Tag tag) {
  return tag != kASN1Untagged && (tag & kASN1ExplicitBit) != 0;
}

constexpr ASN1Tag WithoutExplicitBit(ASN1Tag tag) {
  return tag & ~kASN1ExplicitBit;
}

constexpr bool IsSameTag(ASN1Tag a, ASN1Tag b) {
  return WithoutExplicitBit(a) == WithoutExplicitBit(b);
}

}  // namespace velafon
