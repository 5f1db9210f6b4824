#include "asn1/values/real.h"

#include "asn1/wire/per.h"
#include "core/format.h"

namespace velafon {
namespace {

// In the first contents octet (X.690 8.5.5).
constexpr uint8_t kBinaryFormBit = 0x80;
constexpr uint8_t kSpecialValueBit = 0x40;

}  // namespace

ASN1Real::ASN1Real(double initial)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kReal)), value(initial) {}

bool ASN1Real::IsValid() const {
  const ASN1TypeInfo& type = GetType();
  return type.kind == ASN1Kind::kReal && !type.constraint && !type.alphabet;
}

void ASN1Real::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1Real>()) {
    value = source->value;
  }
}

void ASN1Real::Print(std::string& text, size_t /*indent*/, size_t /*step*/) const {
  text += Format("REAL = %g", value);
}

ASN1Status ASN1Real::PerDecode(ASN1PerInputStream& stream) {
  value = 0;
  const auto length = PerDecodeLengthDeterminant(stream);
  if (!length) {
    return length.GetStatus();
  }
  if (length->count < 2) {
    return kASN1RealTooShort;
  }
  const std::optional<Bytes> contents = stream.ReadOctets(length->count);
  if (!contents) {
    return kASN1Failed;
  }
  if ((contents->front() & kBinaryFormBit) != 0) {
    return kASN1RealBinaryForm;
  }
  return (contents->front() & kSpecialValueBit) != 0 ? kASN1RealSpecialValue : kASN1RealDecimalForm;
}

ASN1Status ASN1Real::PerEncode(ASN1PerOutputStream& /*stream*/) const {
  return kASN1RealNotEncodable;
}

}  // namespace velafon
