/*
 * Turns questions about a value into casts to the class that can answer them. `dynamic_cast` of a
 * null pointer gives null, so an absent view and a value of the wrong kind take the same path to
 * an empty answer. Numbers and text are left to `GetValueNumber` and `GetValueText`, which are
 * handed the pointer as it is, null included.
 */
#include "asn1/view.h"

#include <stdexcept>

#include "asn1/values/character_string.h"
#include "asn1/values/choice.h"
#include "asn1/values/contents.h"
#include "asn1/values/sequence.h"
#include "asn1/values/sequence_of.h"

namespace velafon {
namespace {

constexpr size_t kPrintStep = 2;

}  // namespace

ASN1View ASN1View::operator[](std::string_view name) const {
  if (const auto* sequence = dynamic_cast<const ASN1Sequence*>(value_)) {
    return sequence->GetComponentByName(name);
  }
  // `GetSelectedName` is also empty when there is no name to give, so without the first test an
  // empty `name` would match an alternative that has none.
  return !name.empty() && GetSelectedName() == name ? GetSelected() : ASN1View();
}

ASN1View ASN1View::GetSelected() const {
  const auto* choice = dynamic_cast<const ASN1Choice*>(value_);
  return choice != nullptr ? choice->GetSelectedValue() : nullptr;
}

std::string_view ASN1View::GetSelectedName() const {
  const auto* choice = dynamic_cast<const ASN1Choice*>(value_);
  return choice != nullptr ? choice->GetSelectedName() : std::string_view();
}

int ASN1View::GetSelectedIndex() const {
  const auto* choice = dynamic_cast<const ASN1Choice*>(value_);
  return choice != nullptr ? choice->GetSelectedIndex() : kASN1NoIndex;
}

ASN1View ASN1ElementViews::at(size_t index) const {
  // `operator[]` indexes the span unchecked, so the range has to be tested before it is called.
  if (index >= elements_.size()) {
    throw std::out_of_range("ASN1ElementViews::at");
  }
  return (*this)[index];
}

ASN1ElementViews ASN1View::GetElements() const {
  const auto* list = dynamic_cast<const ASN1SequenceOf*>(value_);
  return list != nullptr ? ASN1ElementViews(list->GetElements()) : ASN1ElementViews();
}

std::optional<uint32_t> ASN1View::GetInteger() const {
  return GetValueNumber(value_);
}

std::string ASN1View::GetText() const {
  return GetValueText(value_);
}

std::u32string_view ASN1View::GetChars() const {
  const auto* string = dynamic_cast<const ASN1KnownMultiplierCharacterString*>(value_);
  return string != nullptr ? string->GetChars() : std::u32string_view();
}

Bytes ASN1View::GetOctets() const {
  const auto* string = dynamic_cast<const ASN1KnownMultiplierCharacterString*>(value_);
  return string != nullptr ? string->GetOctets() : Bytes();
}

std::string ASN1View::Print() const {
  // `Print` is virtual and cannot be called through a null pointer.
  if (value_ == nullptr) {
    return "<absent>";
  }
  std::string text;
  value_->Print(text, 0, kPrintStep);
  return text;
}

}  // namespace velafon
