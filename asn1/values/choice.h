#pragma once

#include <string_view>

#include "asn1/types/choice_info.h"
#include "asn1/values/value.h"

namespace velafon {

/// A CHOICE value: the index of the selected alternative and its value. An index beyond the
/// schema's alternatives is a newer peer's, and its value is an `ASN1OpenType`. Selecting by a
/// name that the type lacks changes nothing.
class ASN1Choice final : public ASN1TypeBase2 {
 public:
  explicit ASN1Choice(ASN1TypePtr type) : ASN1TypeBase2(std::move(type)) {}
  ASN1Choice(const ASN1ChoiceInfo& info, int index, ASN1ValuePtr value);

  const ASN1ChoiceInfo& GetInfo() const { return *GetType().GetChoiceInfo(); }
  int IndexOf(std::string_view name) const { return GetInfo().IndexOf(name); }

  /// `kASN1NoIndex` when nothing is selected.
  int GetSelectedIndex() const { return index_; }
  const ASN1TypeBase2* GetSelectedValue() const { return value_.get(); }
  ASN1TypeBase2* GetSelectedValue() { return value_.get(); }
  /// The name of the selected alternative, or of the one given; empty when the schema has none.
  std::string_view GetSelectedName(int index = kASN1NoIndex) const;
  /// The text of a selected string or OBJECT IDENTIFIER; otherwise empty.
  std::string GetSelectedText() const;

  /// A new value that is not selected yet; null when there is no such alternative.
  ASN1ValuePtr CreateAlternative(int index) const;
  ASN1ValuePtr CreateAlternativeByName(std::string_view name) const;

  void Select(int index, ASN1ValuePtr value);
  void SelectNull(std::string_view name);
  // These change nothing when the alternative is of a kind that cannot hold the argument.
  void SelectInteger(int index, int32_t number);
  void SelectReal(int index, double number);
  void SelectText(int index, std::string_view text);

  void Reset() override;
  bool IsValid() const override;
  void Assign(const ASN1TypeBase2& other) override;
  void Print(std::string& text, size_t indent, size_t step) const override;
  ASN1Status PerDecode(ASN1PerInputStream& stream) override;
  ASN1Status PerEncode(ASN1PerOutputStream& stream) const override;
  ASN1Status BerDecodeElement(ASN1BerInputStream& stream, const ASN1BerHeader& outer) override;
  ASN1Status BerEncode(ASN1BerOutputStream& stream) const override;
  std::optional<ASN1BerHeaders> BerMakeHeaders(bool definite) const override;
  std::optional<ASN1BerHeader> BerComputeHeader(bool definite) const override;
  ASN1Status BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) override;
  ASN1Status BerEncodeContents(ASN1BerOutputStream& stream,
                               const ASN1BerHeader& header) const override;
  int32_t BerContentsLength(bool definite) const override;

 private:
  ASN1Status BerDecodeInner(ASN1BerInputStream& stream, const ASN1BerHeader& inner) override;
  ASN1Status SelectDecoded(int index, ASN1Result<ASN1ValuePtr> decoded);
  bool IsTagged() const { return GetType().tag != kASN1Untagged; }
  ASN1BerHeader MakeExplicitHeader(int32_t length) const;
  /// Whether a value is selected and is of the type that its index calls for.
  ASN1Status CheckSelection() const;

  int index_ = kASN1NoIndex;
  ASN1ValuePtr value_;
};

}  // namespace velafon
