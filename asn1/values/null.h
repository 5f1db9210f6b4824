#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// The NULL value.
class ASN1Null final : public ASN1TypeBase2 {
 public:
  explicit ASN1Null(ASN1TypePtr type = ASN1TypeInfo::Make(ASN1Kind::kNull))
      : ASN1TypeBase2(std::move(type)) {}

  void Assign(const ASN1TypeBase2& /*other*/) override {}
  void Print(std::string& text, size_t /*indent*/, size_t /*step*/) const override {
    text += "NULL";
  }
  ASN1Status PerDecode(ASN1PerInputStream& /*stream*/) override { return kASN1Ok; }
  ASN1Status PerEncode(ASN1PerOutputStream& /*stream*/) const override { return kASN1Ok; }
  ASN1Status BerDecodeContents(ASN1BerInputStream& /*stream*/,
                               const ASN1BerHeader& /*header*/) override {
    return kASN1Ok;
  }
  ASN1Status BerEncodeContents(ASN1BerOutputStream& /*stream*/,
                               const ASN1BerHeader& /*header*/) const override {
    return kASN1Ok;
  }
  int32_t BerContentsLength(bool /*definite*/) const override { return 0; }
};

}  // namespace velafon
