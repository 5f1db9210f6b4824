#pragma once

#include <cstdint>
#include <string>

#include "asn1/wire/tag.h"

namespace velafon {

/// The built-in type behind a descriptor.
enum class ASN1Kind : uint32_t {
  kUnknown,
  kBoolean,
  kInteger,
  kOctetString,
  kBMPString,
  kPrintableString,
  kGeneralString,
  kGraphicString,
  kIA5String,
  kNumericString,
  kVisibleString,
  kObjectIdentifier,
  kNull,
  kChoice,
  kSequence,
  kSequenceOf,
  kSetOf,
  kOpenType,
  kReference,
  kBitString,
  kEnumerated,
  kReal,
  kTagged,
};

std::string GetKindName(ASN1Kind kind);

/// The kind's tag of class UNIVERSAL (X.680 8.4), or `kASN1Untagged` when it has none.
ASN1Tag GetUniversalTag(ASN1Kind kind);

/// OCTET STRING and the character strings.
constexpr bool IsStringKind(ASN1Kind kind) {
  return kind >= ASN1Kind::kOctetString && kind <= ASN1Kind::kVisibleString;
}

constexpr bool IsListKind(ASN1Kind kind) {
  return kind == ASN1Kind::kSequenceOf || kind == ASN1Kind::kSetOf;
}

}  // namespace velafon
