#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// A REAL value. It holds a number, but every attempt to encode or decode it fails.
class ASN1Real final : public ASN1TypeBase2 {
 public:
  explicit ASN1Real(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  explicit ASN1Real(double initial);

  bool IsValid() const override;
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;

  double value = 0;
};

}  // namespace velafon
