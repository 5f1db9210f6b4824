#include "asn1/coding.h"

#include "asn1/module_registry.h"

namespace velafon {

std::optional<Bytes> EncodePer(ASN1View value) {
  ASN1PerOutputStream stream;
  if (!value || value.Get()->PerEncode(stream) != kASN1Ok) {
    return std::nullopt;
  }
  return stream.GetContiguousCopy();
}

std::optional<Bytes> EncodeBer(ASN1View value, bool definiteLengths) {
  ASN1BerOutputStream stream;
  stream.definiteLengths = definiteLengths;
  if (!value || value.Get()->BerEncode(stream) != kASN1Ok) {
    return std::nullopt;
  }
  return stream.GetContiguousCopy();
}

ASN1ValuePtr DecodePer(std::string_view moduleName, std::string_view typeName, ByteView octets) {
  ASN1ValuePtr value = ASN1ModuleRegistry::Instance().CreateValue(moduleName, typeName);
  ASN1PerInputStream stream(octets);
  return value && value->PerDecode(stream) == kASN1Ok ? std::move(value) : nullptr;
}

ASN1ValuePtr DecodeBer(std::string_view moduleName, std::string_view typeName, ByteView octets) {
  ASN1ValuePtr value = ASN1ModuleRegistry::Instance().CreateValue(moduleName, typeName);
  ASN1BerInputStream stream(octets);
  return value && value->BerDecode(stream) == kASN1Ok ? std::move(value) : nullptr;
}

}  // namespace velafon
