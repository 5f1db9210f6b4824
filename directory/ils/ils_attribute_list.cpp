#include "directory/ils/ils_attribute_list.h"

#include <utility>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "directory/ldap/ldap_text.h"
#include "platform/text.h"

namespace velafon {
namespace {

template <typename List>
auto* FindIn(List& attributes, std::string_view name) {
  for (auto& attribute : attributes) {
    if (EqualsNoCase(attribute.GetName(), name)) {
      return &attribute;
    }
  }
  return decltype(&attributes.front()){};
}

}  // namespace

ILSAttributeList ILSAttributeList::ReadFromLDAP(const LDAPSearchEntry& entry) {
  ILSAttributeList result;
  result.attributes_.reserve(entry.GetAttributeCount());
  for (size_t attribute = 0; attribute < entry.GetAttributeCount(); ++attribute) {
    Values values;
    values.reserve(entry.GetValueCount(attribute));
    for (size_t value = 0; value < entry.GetValueCount(attribute); ++value) {
      values.push_back(OctetStringToText(entry.GetValue(attribute, value)));
    }
    result.attributes_.emplace_back(OctetStringToText(entry.GetType(attribute)), std::move(values));
  }
  return result;
}

ASN1ValuePtr ILSAttributeList::MakeAttributeList() const {
  ASN1Builder list(kLDAPModule, "AttributeList");
  for (const ILSAttribute& attribute : attributes_) {
    attribute.WriteToLDAP(list.Append());
  }
  return list.Take();
}

const ILSAttribute* ILSAttributeList::FindAttribute(std::string_view name) const {
  return FindIn(attributes_, name);
}

ILSAttribute* ILSAttributeList::FindAttribute(std::string_view name) {
  return FindIn(attributes_, name);
}

ILSAttribute& ILSAttributeList::AddAttribute(std::string_view name) {
  return attributes_.emplace_back(std::string(name));
}

bool ILSAttributeList::RemoveAttribute(std::string_view name) {
  const ILSAttribute* found = FindAttribute(name);
  if (found == nullptr) {
    return false;
  }
  attributes_.erase(attributes_.begin() + (found - attributes_.data()));
  return true;
}

std::string ILSAttributeList::GetValue(std::string_view name) const {
  const ILSAttribute* attribute = FindAttribute(name);
  return attribute ? attribute->GetValue() : "";
}

ILSAttributeList::Values ILSAttributeList::GetValues(std::string_view name) const {
  const ILSAttribute* attribute = FindAttribute(name);
  return attribute ? attribute->GetValues() : Values{};
}

ILSAttribute* ILSAttributeList::SetValue(std::string_view name, std::string value, bool create) {
  return SetValues(name, {std::move(value)}, create);
}

ILSAttribute* ILSAttributeList::SetValues(std::string_view name, Values values, bool create) {
  ILSAttribute* attribute = FindOrCreate(name, create);
  if (attribute) {
    attribute->SetValues(std::move(values));
  }
  return attribute;
}

ILSAttribute* ILSAttributeList::AddValue(std::string_view name, std::string value, bool create) {
  return AddValues(name, {std::move(value)}, create);
}

ILSAttribute* ILSAttributeList::AddValues(std::string_view name, const Values& values,
                                          bool create) {
  ILSAttribute* attribute = FindOrCreate(name, create);
  if (attribute) {
    attribute->AddValues(values);
  }
  return attribute;
}

bool ILSAttributeList::RemoveValue(std::string_view name, std::string_view value) {
  ILSAttribute* attribute = FindAttribute(name);
  return attribute && attribute->RemoveValue(value);
}

void ILSAttributeList::RemoveValues(std::string_view name, const Values& values) {
  if (ILSAttribute* attribute = FindAttribute(name)) {
    attribute->RemoveValues(values);
  }
}

std::string ILSAttributeList::Dump() const {
  std::string text = Format("Attribute(s): %d\n", attributes_.size());
  for (const ILSAttribute& attribute : attributes_) {
    text += attribute.Dump();
  }
  return text + "\n";
}

ILSAttribute* ILSAttributeList::FindOrCreate(std::string_view name, bool create) {
  ILSAttribute* attribute = FindAttribute(name);
  return attribute || !create ? attribute : &AddAttribute(name);
}

}  // namespace velafon
