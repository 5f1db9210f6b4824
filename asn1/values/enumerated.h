#pragma once

#include "asn1/values/value.h"

namespace velafon {

/// An ENUMERATED value: the number of an item, which need not be its index.
class ASN1Enumerated final : public ASN1TypeBase2 {
 public:
  static constexpr int32_t kUnset = -1;

  explicit ASN1Enumerated(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  explicit ASN1Enumerated(const ASN1EnumerationInfo& info);

  const ASN1EnumerationInfo& GetInfo() const { return *GetType().GetEnumerationInfo(); }
  int32_t GetValue() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }
  /// False, changing nothing, when the index is not an item's.
  bool SetItemIndex(int index);

  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

 private:
  int32_t value_ = kUnset;
};

}  // namespace velafon
