#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// A BIT STRING value. The first bit is the top bit of the first octet.
class ASN1BitString final : public ASN1TypeBase2 {
 public:
  explicit ASN1BitString(ASN1TypePtr type = ASN1TypeInfo::Make(ASN1Kind::kBitString))
      : ASN1TypeBase2(std::move(type)) {}

  /// The bits after the last one are zero.
  ByteView GetBits() const { return bits_.GetOctets(); }
  size_t GetCount() const { return bits_.GetSizeInBits(); }

  /// False, leaving the value empty, when the SIZE constraint or the octets do not allow the count.
  bool SetBits(ByteView octets, size_t count);
  /// Fails as `SetBits` does.
  bool Append(const ASN1BitString& other);
  void SetSizeConstraint(uint32_t lower, uint32_t upper, bool extensible);

  void Reset() override { bits_.Reset(); }
  bool IsValid() const override;
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

 private:
  bool SetBits(const ASN1BitStream& bits) {
    return SetBits(bits.GetOctets(), bits.GetSizeInBits());
  }

  ASN1BitOutputStream bits_;
};

}  // namespace velafon
