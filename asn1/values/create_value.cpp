#include "asn1/types/type_info.h"
#include "asn1/values/bit_string.h"
#include "asn1/values/boolean.h"
#include "asn1/values/choice.h"
#include "asn1/values/enumerated.h"
#include "asn1/values/integer.h"
#include "asn1/values/null.h"
#include "asn1/values/object_identifier.h"
#include "asn1/values/real.h"
#include "asn1/values/sequence.h"
#include "asn1/values/sequence_of.h"
#include "asn1/values/strings.h"

namespace velafon {
namespace {

template <typename Value>
ASN1ValuePtr Create(const ASN1TypeInfo& type) {
  ASN1TypePtr shared = type.weak_from_this().lock();
  return std::make_unique<Value>(shared ? std::move(shared)
                                        : std::make_shared<const ASN1TypeInfo>(type));
}

}  // namespace

ASN1ValuePtr ASN1TypeInfo::CreateValue() const {
  switch (kind) {
    case ASN1Kind::kBoolean:
      return Create<ASN1Boolean>(*this);
    case ASN1Kind::kInteger:
      return Create<ASN1Integer>(*this);
    case ASN1Kind::kOctetString:
      return Create<ASN1OctetString>(*this);
    case ASN1Kind::kBMPString:
      return Create<ASN1BMPString>(*this);
    case ASN1Kind::kPrintableString:
      return Create<ASN1PrintableString>(*this);
    case ASN1Kind::kGeneralString:
      return Create<ASN1GeneralString>(*this);
    case ASN1Kind::kIA5String:
      return Create<ASN1IA5String>(*this);
    case ASN1Kind::kNumericString:
      return Create<ASN1NumericString>(*this);
    case ASN1Kind::kVisibleString:
      return Create<ASN1VisibleString>(*this);
    case ASN1Kind::kObjectIdentifier:
      return Create<ASN1ObjectIdentifier>(*this);
    case ASN1Kind::kNull:
      return Create<ASN1Null>(*this);
    case ASN1Kind::kChoice:
      return HasInfoOfItsKind() ? Create<ASN1Choice>(*this) : nullptr;
    case ASN1Kind::kSequence:
      return HasInfoOfItsKind() ? Create<ASN1Sequence>(*this) : nullptr;
    case ASN1Kind::kSequenceOf:
      return GetInnerType() ? Create<ASN1SequenceOf>(*this) : nullptr;
    case ASN1Kind::kSetOf:
      return GetInnerType() ? Create<ASN1SetOf>(*this) : nullptr;
    case ASN1Kind::kOpenType:
      return Create<ASN1OpenType>(*this);
    case ASN1Kind::kBitString:
      return Create<ASN1BitString>(*this);
    case ASN1Kind::kEnumerated:
      return HasInfoOfItsKind() ? Create<ASN1Enumerated>(*this) : nullptr;
    case ASN1Kind::kReal:
      return Create<ASN1Real>(*this);
    default:
      return nullptr;
  }
}

}  // namespace velafon
