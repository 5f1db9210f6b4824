#include "asn1/values/integer.h"

#include "asn1/wire/ber.h"
#include "asn1/wire/per.h"
#include "core/format.h"

namespace velafon {

ASN1Integer::ASN1Integer(uint32_t lower, uint32_t upper, uint32_t initial)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kInteger, {}, ASN1RangeConstraint{lower, upper})),
      value(static_cast<int32_t>(initial)) {}

bool ASN1Integer::IsValid() const {
  const ASN1TypeInfo& type = GetType();
  return type.kind == ASN1Kind::kInteger && !type.alphabet && type.constraint &&
         type.constraint->IsOrdered() && type.constraint->Contains(Pattern());
}

void ASN1Integer::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1Integer>()) {
    value = source->value;
  }
}

void ASN1Integer::Print(std::string& text, size_t /*indent*/, size_t /*step*/) const {
  const auto& range = GetType().constraint;
  text += Format("INTEGER %s= ", range ? range->PrintRange() : "");
  text += range && (range->isSigned || range->extensible) ? Format("%d", value)
                                                          : Format("%lu", Pattern());
}

ASN1Status ASN1Integer::PerDecode(ASN1PerInputStream& stream) {
  const auto& range = GetType().constraint;
  if (!range) {
    return kASN1WrongType;
  }
  const auto extended = PerDecodeExtensionBit(stream, range->extensible);
  if (!extended) {
    return extended.GetStatus();
  }
  // A value outside an extensible root goes as a signed number without bounds (X.691 12.1).
  if (*extended) {
    const auto number = PerDecodeUnconstrainedWholeNumber(stream);
    if (number) {
      value = *number;
    }
    return number.GetStatus();
  }
  const auto number = PerDecodeConstrainedWholeNumber(stream, range->lower, range->upper);
  if (number) {
    value = static_cast<int32_t>(*number);
  }
  return number.GetStatus();
}

ASN1Status ASN1Integer::PerEncode(ASN1PerOutputStream& stream) const {
  const auto& range = GetType().constraint;
  if (!range) {
    return kASN1WrongType;
  }
  const bool extended = !range->RootContains(Pattern());
  const ASN1Status status = PerEncodeExtensionBit(stream, range->extensible, extended);
  if (status != kASN1Ok) {
    return status;
  }
  if (extended) {
    PerEncodeUnconstrainedWholeNumber(stream, value);
  } else {
    PerEncodeConstrainedWholeNumber(stream, range->lower, range->upper, Pattern());
  }
  return kASN1Ok;
}

ASN1Status ASN1Integer::BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) {
  const std::optional<int32_t> number = BerReadInteger(stream, header.length);
  value = number.value_or(value);
  return number ? kASN1Ok : kASN1Failed;
}

ASN1Status ASN1Integer::BerEncodeContents(ASN1BerOutputStream& stream,
                                          const ASN1BerHeader& /*header*/) const {
  if (IsSignedInBer()) {
    BerWriteSignedInteger(stream, value);
  } else {
    BerWriteUnsignedInteger(stream, Pattern());
  }
  return kASN1Ok;
}

int32_t ASN1Integer::BerContentsLength(bool /*definite*/) const {
  return IsSignedInBer() ? BerSignedIntegerSize(value) : BerUnsignedIntegerSize(Pattern());
}

bool ASN1Integer::IsSignedInBer() const {
  const auto& range = GetType().constraint;
  return !range || range->isSigned;
}

}  // namespace velafon
