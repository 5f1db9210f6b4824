#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "directory/ils/ils_attribute.h"
#include "directory/ldap/ldap_search_entry.h"

namespace velafon {

/// The attributes of one entry, in order. Names ignore case, and of two with one name the first is
/// found. An entry that may only be read hands out its list as const. What it gives of an attribute
/// is valid until an attribute is added or removed.
class ILSAttributeList {
 public:
  using Values = ILSAttribute::Values;

  /// From the attributes of an entry of a listing, and into an AttributeList.
  static ILSAttributeList ReadFromLDAP(const LDAPSearchEntry& entry);
  ASN1ValuePtr MakeAttributeList() const;

  size_t GetCount() const { return attributes_.size(); }
  const std::vector<ILSAttribute>& GetAttributes() const { return attributes_; }
  const ILSAttribute* FindAttribute(std::string_view name) const;
  ILSAttribute* FindAttribute(std::string_view name);

  /// Appends even if the name is taken.
  ILSAttribute& AddAttribute(std::string_view name);
  bool RemoveAttribute(std::string_view name);
  void RemoveAll() { attributes_.clear(); }

  // A missing attribute has no values.
  size_t GetValueCount(std::string_view name) const { return GetValues(name).size(); }
  std::string GetValue(std::string_view name) const;
  Values GetValues(std::string_view name) const;

  // These give the attribute; null if it is missing and may not be created.
  ILSAttribute* SetValue(std::string_view name, std::string value, bool create = true);
  ILSAttribute* SetValues(std::string_view name, Values values, bool create = true);
  ILSAttribute* AddValue(std::string_view name, std::string value, bool create = true);
  ILSAttribute* AddValues(std::string_view name, const Values& values, bool create = true);

  bool RemoveValue(std::string_view name, std::string_view value);
  void RemoveValues(std::string_view name, const Values& values);
  void RemoveAllValues(std::string_view name) { SetValues(name, {}, /*create=*/false); }

  std::string Dump() const;

 private:
  ILSAttribute* FindOrCreate(std::string_view name, bool create);

  std::vector<ILSAttribute> attributes_;
};

}  // namespace velafon
