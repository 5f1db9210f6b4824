#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// A BOOLEAN value.
class ASN1Boolean final : public ASN1TypeBase2 {
 public:
  explicit ASN1Boolean(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  explicit ASN1Boolean(bool initial);

  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

  bool value = false;
};

}  // namespace velafon
