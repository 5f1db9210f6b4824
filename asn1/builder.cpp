#include "asn1/builder.h"

#include "asn1/module_registry.h"
#include "asn1/values/character_string.h"
#include "asn1/values/choice.h"
#include "asn1/values/contents.h"
#include "asn1/values/sequence.h"
#include "asn1/values/sequence_of.h"

namespace velafon {

ASN1Slot ASN1Slot::operator[](std::string_view name) const {
  if (auto* sequence = dynamic_cast<ASN1Sequence*>(value_)) {
    const int index = sequence->IndexOf(name);
    if (!sequence->IsComponentPresent(index)) {
      sequence->SetComponent(index, sequence->CreateComponent(index));
    }
    return {sequence->GetComponent(index), sequence, index};
  }
  auto* choice = dynamic_cast<ASN1Choice*>(value_);
  const int index = choice != nullptr ? choice->IndexOf(name) : kASN1NoIndex;
  if (index == kASN1NoIndex) {
    return ASN1Slot(nullptr);
  }
  if (choice->GetSelectedIndex() != index) {
    choice->Select(index, choice->CreateAlternative(index));
  }
  return {choice->GetSelectedValue(), choice, index};
}

ASN1Slot ASN1Slot::Append() const {
  auto* list = dynamic_cast<ASN1SequenceOf*>(value_);
  ASN1ValuePtr element = CreateSequenceOfElement(list);
  if (!element) {
    return ASN1Slot(nullptr);
  }
  const ASN1Slot slot(element.get(), list, static_cast<int>(list->GetCount()));
  list->Append(std::move(element));
  return slot;
}

void ASN1Slot::Remove() {
  if (auto* sequence = dynamic_cast<ASN1Sequence*>(parent_)) {
    sequence->SetComponent(index_, nullptr);
  } else if (auto* list = dynamic_cast<ASN1SequenceOf*>(parent_)) {
    list->RemoveElement(value_);
  } else if (parent_ != nullptr) {
    parent_->Reset();
  } else if (value_ != nullptr) {
    value_->Reset();
    return;
  }
  value_ = nullptr;
  parent_ = nullptr;
}

ASN1Slot& ASN1Slot::operator=(std::string_view text) {
  RemoveUnless(SetValueText(value_, text));
  return *this;
}

ASN1Slot& ASN1Slot::operator=(std::u32string_view codes) {
  auto* string = dynamic_cast<ASN1KnownMultiplierCharacterString*>(value_);
  if (string != nullptr) {
    string->SetChars(codes);
  }
  RemoveUnless(string != nullptr);
  return *this;
}

ASN1Slot& ASN1Slot::operator=(ByteView octets) {
  *this = std::u32string(octets.begin(), octets.end());
  return *this;
}

ASN1Slot& ASN1Slot::operator=(ASN1View value) {
  Store(value.Clone());
  return *this;
}

void ASN1Slot::SetNumber(int32_t number) {
  RemoveUnless(SetValueNumber(value_, number));
}

void ASN1Slot::Store(ASN1ValuePtr value) {
  if (!value || value_ == nullptr) {
    Remove();
    return;
  }
  if (parent_ == nullptr) {
    value_->Assign(*value);
    return;
  }
  value_ = value.get();
  if (auto* sequence = parent_->As<ASN1Sequence>()) {
    sequence->SetComponent(index_, std::move(value));
  } else if (auto* choice = parent_->As<ASN1Choice>()) {
    choice->Select(index_, std::move(value));
  } else {
    parent_->As<ASN1SequenceOf>()->SetElement(index_, std::move(value));
  }
}

void ASN1Slot::RemoveUnless(bool filled) {
  if (!filled) {
    Remove();
  }
}

ASN1Builder::ASN1Builder(std::string_view moduleName, std::string_view typeName)
    : ASN1Builder(ASN1ModuleRegistry::Instance().CreateValue(moduleName, typeName)) {}

}  // namespace velafon
