#include "asn1/values/boolean.h"

#include "asn1/wire/per.h"
#include "core/format.h"

namespace velafon {

ASN1Boolean::ASN1Boolean(bool initial)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kBoolean)), value(initial) {}

void ASN1Boolean::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1Boolean>()) {
    value = source->value;
  }
}

void ASN1Boolean::Print(std::string& text, size_t /*indent*/, size_t /*step*/) const {
  text += Format("BOOLEAN = %s", value ? "TRUE" : "FALSE");
}

ASN1Status ASN1Boolean::PerDecode(ASN1PerInputStream& stream) {
  const auto bit = PerDecodeBit(stream);
  if (bit) {
    value = *bit;
  }
  return bit.GetStatus();
}

ASN1Status ASN1Boolean::PerEncode(ASN1PerOutputStream& stream) const {
  PerEncodeBit(stream, value);
  return kASN1Ok;
}

ASN1Status ASN1Boolean::BerDecodeContents(ASN1BerInputStream& stream,
                                          const ASN1BerHeader& /*header*/) {
  const std::optional<uint8_t> octet = stream.ReadOctet();
  if (!octet) {
    return kASN1Failed;
  }
  value = *octet != 0;
  return kASN1Ok;
}

ASN1Status ASN1Boolean::BerEncodeContents(ASN1BerOutputStream& stream,
                                          const ASN1BerHeader& /*header*/) const {
  stream.WriteOctet(value ? 0xFF : 0x00);
  return kASN1Ok;
}

int32_t ASN1Boolean::BerContentsLength(bool /*definite*/) const {
  return 1;
}

}  // namespace velafon
