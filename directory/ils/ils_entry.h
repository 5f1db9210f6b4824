#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "asn1/values/character_string.h"
#include "directory/ils/ils_attribute_list.h"

namespace velafon {

/// A person in the directory: our own entry, or one that a search found.
class ILSEntry {
 public:
  virtual ~ILSEntry() = default;

  virtual std::string GetDistinguishedName() const = 0;
  virtual bool SetDistinguishedName(std::string_view name) = 0;
  virtual const ILSAttributeList& GetAttributeList() const = 0;
  virtual bool IsReadOnly() const = 0;

  std::string Dump() const;
};

/// An entry as a server sent it, which can only be read.
class ILSSearchResultEntry : public ILSEntry {
 public:
  /// The name is read as it is, with any zeros at its end, unlike the values of the attributes.
  explicit ILSSearchResultEntry(const LDAPSearchEntry& entry)
      : objectName_(ASN1KnownMultiplierCharacterString::OctetsToText(entry.GetObjectName())),
        attributes_(ILSAttributeList::ReadFromLDAP(entry)) {}

  std::string GetDistinguishedName() const override { return objectName_; }
  bool SetDistinguishedName(std::string_view /*name*/) override { return false; }
  const ILSAttributeList& GetAttributeList() const override { return attributes_; }
  bool IsReadOnly() const override { return true; }

 private:
  std::string objectName_;
  ILSAttributeList attributes_;
};

/// Everybody in a directory is called on the standard H.323 port.
inline constexpr uint32_t kILSCallPort = 1720;

/// The "sipaddress" attribute: an IPv4 address as a decimal number whose lowest byte is the first
/// octet, so that 10.0.0.1 is 16777226.
std::string FormatILSAddress(uint32_t address);
std::optional<uint32_t> ParseILSAddress(std::string_view text);

}  // namespace velafon
