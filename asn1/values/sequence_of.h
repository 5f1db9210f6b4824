#pragma once

#include <span>
#include <vector>

#include "asn1/values/value.h"

namespace velafon {

/// A SEQUENCE OF value: a list that owns its elements.
class ASN1SequenceOf : public ASN1TypeBase2 {
 public:
  /// `type` is that of the list itself.
  explicit ASN1SequenceOf(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  explicit ASN1SequenceOf(const ASN1TypeInfo& elementType);
  ASN1SequenceOf(const ASN1TypeInfo& elementType, uint32_t lower, uint32_t upper);

  size_t GetCount() const { return elements_.size(); }
  std::span<const ASN1ValuePtr> GetElements() const { return elements_; }
  /// Null when the index is beyond the list.
  const ASN1TypeBase2* GetElement(size_t index) const;

  void Append(ASN1ValuePtr value) { SetElement(GetCount(), std::move(value)); }
  /// An index beyond the end first pads the list with null elements.
  void SetElement(size_t index, ASN1ValuePtr value);
  /// Hands the element to the caller; null when it is not in the list.
  ASN1ValuePtr RemoveElement(const ASN1TypeBase2* value);
  /// Hands all elements to the caller.
  std::vector<ASN1ValuePtr> Clear() { return std::exchange(elements_, {}); }

  void Reset() override { elements_.clear(); }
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
  void SetType(ASN1TypePtr type) override;
  ASN1Status AppendDecoded(ASN1Result<ASN1ValuePtr> decoded);

  std::vector<ASN1ValuePtr> elements_;
};

/// A SET OF value. Its elements stay in the order given.
class ASN1SetOf final : public ASN1SequenceOf {
 public:
  explicit ASN1SetOf(ASN1TypePtr type) : ASN1SequenceOf(std::move(type)) {}
};

/// A new value of the list's element type, not yet appended; null when `list` is not a list.
ASN1ValuePtr CreateSequenceOfElement(const ASN1TypeBase2* list);

}  // namespace velafon
