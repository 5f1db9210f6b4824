#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// An INTEGER value of 32 bits. PER can code it only when its type has a value range.
class ASN1Integer final : public ASN1TypeBase2 {
 public:
  explicit ASN1Integer(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  ASN1Integer(uint32_t lower, uint32_t upper, uint32_t initial);

  bool IsValid() const override;
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

  /// The bit pattern of an unsigned number when the type's range is unsigned.
  int32_t value = 0;

 private:
  uint32_t Pattern() const { return static_cast<uint32_t>(value); }
  bool IsSignedInBer() const;
};

}  // namespace velafon
