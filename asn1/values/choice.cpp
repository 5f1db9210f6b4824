#include "asn1/values/choice.h"

#include "asn1/values/contents.h"
#include "asn1/values/null.h"
#include "asn1/values/open_type.h"
#include "asn1/wire/ber.h"
#include "asn1/wire/per.h"
#include "core/format.h"

namespace velafon {

ASN1Choice::ASN1Choice(const ASN1ChoiceInfo& info, int index, ASN1ValuePtr value)
    : ASN1TypeBase2(ASN1TypeInfo::Make(ASN1Kind::kChoice, &info)) {
  Select(index, std::move(value));
}

std::string_view ASN1Choice::GetSelectedName(int index) const {
  const ASN1AlternativeInfo* alternative =
      GetInfo().GetMember(index == kASN1NoIndex ? index_ : index);
  return alternative != nullptr ? alternative->name : std::string_view();
}

std::string ASN1Choice::GetSelectedText() const {
  return GetValueText(value_.get());
}

ASN1ValuePtr ASN1Choice::CreateAlternative(int index) const {
  const ASN1AlternativeInfo* alternative = GetInfo().GetMember(index);
  return alternative != nullptr ? alternative->type->CreateValue() : nullptr;
}

ASN1ValuePtr ASN1Choice::CreateAlternativeByName(std::string_view name) const {
  return CreateAlternative(IndexOf(name));
}

void ASN1Choice::Select(int index, ASN1ValuePtr value) {
  if (index < 0) {
    return;
  }
  const ASN1AlternativeInfo* alternative = GetInfo().GetMember(index);
  if (value && alternative != nullptr) {
    value->AdoptType(alternative->type);
  }
  index_ = index;
  value_ = std::move(value);
}

void ASN1Choice::SelectNull(std::string_view name) {
  Select(IndexOf(name), std::make_unique<ASN1Null>());
}

void ASN1Choice::SelectInteger(int index, int32_t number) {
  if (ASN1ValuePtr value = CreateAlternative(index); SetValueNumber(value.get(), number)) {
    Select(index, std::move(value));
  }
}

void ASN1Choice::SelectReal(int index, double number) {
  if (ASN1ValuePtr value = CreateAlternative(index); SetValueReal(value.get(), number)) {
    Select(index, std::move(value));
  }
}

void ASN1Choice::SelectText(int index, std::string_view text) {
  if (ASN1ValuePtr value = CreateAlternative(index); SetValueText(value.get(), text)) {
    Select(index, std::move(value));
  }
}

void ASN1Choice::Reset() {
  index_ = kASN1NoIndex;
  value_.reset();
}

bool ASN1Choice::IsValid() const {
  if (!ASN1TypeBase2::IsValid()) {
    return false;
  }
  return index_ == kASN1NoIndex || (CheckSelection() == kASN1Ok && value_->IsValid());
}

ASN1Status ASN1Choice::CheckSelection() const {
  if (!value_) {
    return kASN1ValueMissing;
  }
  const ASN1AlternativeInfo* alternative = GetInfo().GetMember(index_);
  const bool fits = alternative != nullptr
                        ? value_->GetType().IsEqual(*alternative->type)
                        : GetInfo().IsExtensible() && value_->GetType().kind == ASN1Kind::kOpenType;
  return fits ? kASN1Ok : kASN1WrongType;
}

void ASN1Choice::Assign(const ASN1TypeBase2& other) {
  if (const auto* source = other.As<ASN1Choice>()) {
    index_ = source->index_;
    value_ = source->value_ ? source->value_->Clone() : nullptr;
  }
}

void ASN1Choice::Print(std::string& text, size_t indent, size_t step) const {
  text += Format("CHOICE (%s) = ", GetInfo().GetName());
  if (!value_) {
    text += "<uninitialized>";
    return;
  }
  const bool isKnown = index_ < GetInfo().GetCount();
  text += Format("%lu (%s) = {", index_, isKnown ? GetSelectedName() : "<unknown extension>");
  PrintLineBreak(text, indent + step);
  value_->Print(text, indent + step, step);
  PrintLineBreak(text, indent);
  text += '}';
}

ASN1Status ASN1Choice::PerDecode(ASN1PerInputStream& stream) {
  Reset();
  const ASN1PerInputStream::Nesting nesting(stream);
  if (!nesting) {
    return kASN1TooDeep;
  }
  const ASN1ChoiceInfo& info = GetInfo();
  const auto position = PerDecodeIndex(stream, info.GetRootCount(), info.IsExtensible());
  if (!position) {
    return position.GetStatus();
  }
  if (!position->extended && position->index >= info.GetRootCount()) {
    return kASN1BadIndex;
  }
  const ASN1AlternativeInfo* alternative = info.GetMember(position->index);
  const ASN1TypeInfo* type = alternative != nullptr ? alternative->type.get() : nullptr;
  return SelectDecoded(position->index, position->extended ? PerDecodeAddition(stream, type)
                                                           : PerDecodeNewValue(stream, *type));
}

ASN1Status ASN1Choice::PerEncode(ASN1PerOutputStream& stream) const {
  const ASN1ChoiceInfo& info = GetInfo();
  ASN1Status status = CheckSelection();
  if (status == kASN1Ok) {
    status = PerEncodeIndex(stream, info.GetRootCount(), info.IsExtensible(), index_);
  }
  if (status != kASN1Ok) {
    return status;
  }
  return index_ < info.GetRootCount() ? value_->PerEncode(stream)
                                      : PerEncodeAddition(stream, *value_);
}

ASN1Status ASN1Choice::BerDecodeElement(ASN1BerInputStream& stream, const ASN1BerHeader& outer) {
  if (!IsTagged()) {
    return MatchTag(outer, false) ? BerDecodeContents(stream, outer) : kASN1BerWrongHeader;
  }
  return IsExplicitTag(GetType().tag) ? BerDecodeExplicit(stream, outer) : kASN1BerImplicitChoice;
}

ASN1Status ASN1Choice::BerDecodeInner(ASN1BerInputStream& stream, const ASN1BerHeader& inner) {
  return GetInfo().IndexOfTag(inner.tag) != kASN1NoIndex ? BerDecodeContents(stream, inner)
                                                         : kASN1BerUnknownAlternative;
}

// A CHOICE has no element of its own: the header is that of the alternative (X.690 8.13).
ASN1Status ASN1Choice::BerDecodeContents(ASN1BerInputStream& stream, const ASN1BerHeader& header) {
  const ASN1BerInputStream::Nesting nesting(stream);
  if (!nesting) {
    return kASN1TooDeep;
  }
  const int index = GetInfo().IndexOfTag(header.tag);
  const ASN1AlternativeInfo* alternative = GetInfo().GetMember(index);
  if (alternative == nullptr) {
    return kASN1Failed;
  }
  return SelectDecoded(index, BerDecodeNewValue(stream, *alternative->type, header));
}

ASN1Status ASN1Choice::BerEncode(ASN1BerOutputStream& stream) const {
  if (CheckSelection() != kASN1Ok) {
    return kASN1Failed;
  }
  if (!IsTagged()) {
    return value_->BerEncode(stream);
  }
  if (!IsExplicitTag(GetType().tag)) {
    return ASN1TypeBase2::BerEncode(stream);
  }
  ASN1BerOutputStream element;
  element.definiteLengths = stream.definiteLengths;
  const ASN1Status status = value_->BerEncode(element);
  BerWriteHeader(stream, MakeExplicitHeader(static_cast<int32_t>(element.GetSizeInOctets())));
  stream.WriteOctets(element.GetOctets());
  return status;
}

ASN1Status ASN1Choice::BerEncodeContents(ASN1BerOutputStream& stream,
                                         const ASN1BerHeader& header) const {
  return value_ ? value_->BerEncodeContents(stream, header) : kASN1Failed;
}

std::optional<ASN1BerHeaders> ASN1Choice::BerMakeHeaders(bool definite) const {
  const std::optional<ASN1BerHeaders> selected =
      value_ ? value_->BerMakeHeaders(definite) : std::nullopt;
  if (!selected || !IsTagged()) {
    return selected;
  }
  const ASN1BerHeader& inner = selected->outer;
  if (!IsExplicitTag(GetType().tag)) {
    return ASN1BerHeaders{{GetType().tag, inner.constructed, inner.length}, inner};
  }
  if (!inner.IsIndefinite()) {
    return ASN1BerHeaders{MakeExplicitHeader(BerElementSize(inner)), inner};
  }
  ASN1BerOutputStream element;
  element.definiteLengths = definite;
  if (value_->BerEncode(element) != kASN1Ok) {
    return std::nullopt;
  }
  return ASN1BerHeaders{MakeExplicitHeader(static_cast<int32_t>(element.GetSizeInOctets())), inner};
}

std::optional<ASN1BerHeader> ASN1Choice::BerComputeHeader(bool definite) const {
  if (!value_) {
    return std::nullopt;
  }
  if (!IsTagged() || IsExplicitTag(GetType().tag)) {
    return value_->BerComputeHeader(definite);
  }
  const std::optional<ASN1BerHeaders> selected = value_->BerMakeHeaders(definite);
  return selected ? std::optional(selected->outer) : std::nullopt;
}

int32_t ASN1Choice::BerContentsLength(bool definite) const {
  if (!value_) {
    return 0;
  }
  if (!IsTagged()) {
    return value_->BerContentsLength(definite);
  }
  const std::optional<ASN1BerHeaders> selected = value_->BerMakeHeaders(definite);
  return selected ? selected->outer.length : kBerIndefiniteLength;
}

ASN1Status ASN1Choice::SelectDecoded(int index, ASN1Result<ASN1ValuePtr> decoded) {
  if (decoded) {
    index_ = index;
    value_ = std::move(*decoded);
  }
  return decoded.GetStatus();
}

ASN1BerHeader ASN1Choice::MakeExplicitHeader(int32_t length) const {
  return {WithoutExplicitBit(GetType().tag), true, length};
}

}  // namespace velafon
