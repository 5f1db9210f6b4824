#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// A value that is already encoded, which is how PER carries extension additions (X.691 10.2).
/// Additions that the schema does not know stay in this form. It has no BER form.
class ASN1OpenType : public ASN1TypeBase2 {
 public:
  explicit ASN1OpenType(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  explicit ASN1OpenType(Bytes octets = {});

  ByteView GetOctets() const { return octets_; }
  void SetOctets(Bytes octets) { octets_ = std::move(octets); }

  void Reset() override { octets_.clear(); }
  bool IsValid() const override { return true; }
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;

 private:
  Bytes octets_;
};

/// Encodes the value in PER; an empty encoding becomes one zero octet.
ASN1Result<std::unique_ptr<ASN1OpenType>> ASN1EncodeOpenType(const ASN1TypeBase2* value);

/// `outer` is the stream from which the open type was read.
ASN1Result<ASN1ValuePtr> ASN1DecodeOpenType(const ASN1OpenType& openType, const ASN1TypeInfo& type,
                                            const ASN1PerInputStream& outer);

/// An extension addition of a SEQUENCE or CHOICE. `type` is null for one that the schema lacks.
ASN1Result<ASN1ValuePtr> PerDecodeAddition(ASN1PerInputStream& stream, const ASN1TypeInfo* type);
ASN1Status PerEncodeAddition(ASN1PerOutputStream& stream, const ASN1TypeBase2& value);

}  // namespace velafon
