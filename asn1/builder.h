#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "asn1/view.h"

namespace velafon {

/// A place in a value, to be filled by assignment. Naming a place creates it and all on the way to
/// it. A name that the schema lacks gives a place that ignores whatever is done to it, and contents
/// of the wrong kind leave a place absent. A slot does not own the value.
class ASN1Slot {
 public:
  /// For changing a value that exists already; it may be null.
  explicit ASN1Slot(ASN1TypeBase2* value) : value_(value) {}
  ASN1Slot(const ASN1Slot&) = default;
  ASN1Slot& operator=(const ASN1Slot&) = delete;

  /// A SEQUENCE's component, created if absent, or a CHOICE's alternative, selected if it is not.
  ASN1Slot operator[](std::string_view name) const;
  /// The same as `[name]`; it reads better for an alternative that is NULL.
  ASN1Slot Select(std::string_view name) const { return (*this)[name]; }
  /// A new element at the end of a SEQUENCE OF or SET OF.
  ASN1Slot Append() const;
  /// Makes the component absent, unselects the alternative or takes the element out of its list.
  void Remove();

  /// INTEGER, ENUMERATED or BOOLEAN.
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T> ASN1Slot& operator=(T number) {
    SetNumber(static_cast<int32_t>(number));
    return *this;
  }
  /// An OBJECT IDENTIFIER in dotted form, or a string, which takes one code for each UTF-16 unit.
  ASN1Slot& operator=(std::string_view text);
  /// A string, code by code.
  ASN1Slot& operator=(std::u32string_view codes);
  /// A string, one code for each octet.
  ASN1Slot& operator=(ByteView octets);
  /// Takes the value over; null leaves the place absent.
  template <typename T>
  ASN1Slot& operator=(std::unique_ptr<T>&& value) {
    Store(std::move(value));
    return *this;
  }
  /// Stores a copy; an absent view leaves the place absent.
  ASN1Slot& operator=(ASN1View value);

  ASN1View View() const { return value_; }

 private:
  ASN1Slot(ASN1TypeBase2* value, ASN1TypeBase2* parent, int index)
      : value_(value), parent_(parent), index_(index) {}

  void SetNumber(int32_t number);
  void Store(ASN1ValuePtr value);
  void RemoveUnless(bool filled);

  ASN1TypeBase2* value_;
  ASN1TypeBase2* parent_ = nullptr;
  int index_ = kASN1NoIndex;
};

/// Owns a new value while it is being filled.
class ASN1Builder : public ASN1Slot {
 public:
  /// A value of a type of a loaded module.
  ASN1Builder(std::string_view moduleName, std::string_view typeName);
  explicit ASN1Builder(ASN1ValuePtr value) : ASN1Slot(value.get()), root_(std::move(value)) {}

  using ASN1Slot::operator=;

  /// Hands the value over, which ends the use of the builder. Null when there is no such type.
  ASN1ValuePtr Take() { return std::move(root_); }

 private:
  ASN1ValuePtr root_;
};

}  // namespace velafon
