#include "asn1/values/enumerated.h"

#include "asn1/types/enumeration_info.h"
#include "asn1/wire/ber.h"
#include "asn1/wire/per.h"
#include "core/format.h"

namespace velafon {

ASN1Enumerated::ASN1Enumerated(const ASN1EnumerationInfo& info)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kEnumerated, &info)) {}

bool ASN1Enumerated::SetItemIndex(int index) {
  const ASN1EnumerationItem* item = GetInfo().GetMember(index);
  if (item != nullptr) {
    value_ = item->value;
  }
  return item != nullptr;
}

void ASN1Enumerated::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1Enumerated>()) {
    value_ = source->value_;
  }
}

void ASN1Enumerated::Print(std::string& text, size_t /*indent*/, size_t /*step*/) const {
  text += Format("ENUMERATED (%s) = ", GetInfo().GetName());
  const ASN1EnumerationItem* item = GetInfo().FindItemByValue(value_);
  if (item == nullptr) {
    text += Format("<unknown extension (%d)>", value_);
  } else {
    text += Format("\"%s\"%s", item->name, item->numbered ? Format(" (%d)", value_) : "");
  }
}

ASN1Status ASN1Enumerated::PerDecode(ASN1PerInputStream& stream) {
  const auto position = PerDecodeIndex(stream, GetInfo().GetRootCount(), GetInfo().IsExtensible());
  if (position) {
    SetItemIndex(position->index);
  }
  return position.GetStatus();
}

ASN1Status ASN1Enumerated::PerEncode(ASN1PerOutputStream& stream) const {
  const ASN1EnumerationInfo& info = GetInfo();
  return PerEncodeIndex(stream, info.GetRootCount(), info.IsExtensible(),
                        info.IndexOfValue(value_));
}

ASN1Status ASN1Enumerated::BerDecodeContents(ASN1BerInputStream& stream,
                                             const ASN1BerHeader& header) {
  const std::optional<int32_t> number = BerReadInteger(stream, header.length);
  value_ = number.value_or(value_);
  return number ? kASN1Ok : kASN1Failed;
}

ASN1Status ASN1Enumerated::BerEncodeContents(ASN1BerOutputStream& stream,
                                             const ASN1BerHeader& /*header*/) const {
  BerWriteSignedInteger(stream, value_);
  return kASN1Ok;
}

int32_t ASN1Enumerated::BerContentsLength(bool /*definite*/) const {
  return BerSignedIntegerSize(value_);
}

}  // namespace velafon
