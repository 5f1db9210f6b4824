#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asn1/builder.h"

namespace velafon {

/// What a ModifyRequest does with an attribute's values (RFC 2251 section 4.6).
enum class LDAPModification : uint32_t { kAdd, kDelete, kReplace };

/// One attribute of a directory entry: a name and its values in order. Values are compared exactly.
class ILSAttribute {
 public:
  using Values = std::vector<std::string>;

  explicit ILSAttribute(std::string name, Values values = {})
      : name_(std::move(name)), values_(std::move(values)) {}

  /// Into a SEQUENCE of "type" and "vals".
  void WriteToLDAP(const ASN1Slot& target, bool withValues = true) const;
  /// One element of a ModifyRequest's list.
  ASN1ValuePtr MakeModification(LDAPModification operation, bool withValues = true) const;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  size_t GetValueCount() const { return values_.size(); }
  /// The first value; empty if there is none.
  std::string GetValue() const { return values_.empty() ? "" : values_.front(); }
  const Values& GetValues() const { return values_; }

  void SetValue(std::string value) { values_ = {std::move(value)}; }
  void SetValues(Values values) { values_ = std::move(values); }
  void AddValue(std::string value) { values_.push_back(std::move(value)); }
  void AddValues(const Values& values);
  /// Removes every equal value; false if there was none.
  bool RemoveValue(std::string_view value) { return std::erase(values_, value) > 0; }
  void RemoveValues(const Values& values);
  void RemoveAllValues() { values_.clear(); }

  std::string Dump() const;

 private:
  std::string name_;
  Values values_;
};

}  // namespace velafon
