#pragma once

#include <cstdint>

#include "asn1/types/kind.h"

// The numbers of "ABIN" images, the binary form of a schema module. docs/asn1.md has the layout.

namespace velafon {

inline constexpr uint32_t kAbinMagic = 0x4E494241;
inline constexpr uint32_t kAbinVersion = 2;

/// Stands for every character string; a string code follows the tag.
inline constexpr uint32_t kAbinStringTypeCode = 3;

/// The kinds by their type code.
inline constexpr ASN1Kind kAbinKinds[] = {
    ASN1Kind::kUnknown,   ASN1Kind::kReference,        ASN1Kind::kBoolean,
    ASN1Kind::kUnknown,   ASN1Kind::kChoice,           ASN1Kind::kInteger,
    ASN1Kind::kNull,      ASN1Kind::kObjectIdentifier, ASN1Kind::kOctetString,
    ASN1Kind::kSequence,  ASN1Kind::kSequenceOf,       ASN1Kind::kSetOf,
    ASN1Kind::kBitString, ASN1Kind::kEnumerated,       ASN1Kind::kReal,
    ASN1Kind::kTagged,
};

/// The character strings by their string code.
inline constexpr ASN1Kind kAbinStringKinds[] = {
    ASN1Kind::kUnknown,         ASN1Kind::kBMPString,     ASN1Kind::kGeneralString,
    ASN1Kind::kGraphicString,   ASN1Kind::kIA5String,     ASN1Kind::kNumericString,
    ASN1Kind::kPrintableString, ASN1Kind::kVisibleString,
};

enum AbinConstraintFlag : uint8_t { kAbinHasSize = 1, kAbinHasAlphabet = 2, kAbinHasRange = 4 };
enum AbinRangeFlag : uint8_t { kAbinRangeExtensible = 1, kAbinRangeSigned = 2 };
enum AbinComponentFlag : uint8_t { kAbinOptional = 1, kAbinDefault = 2 };

/// How deep type descriptions, and chains of references between them, may go.
inline constexpr int kAbinMaxDepth = 64;

}  // namespace velafon
