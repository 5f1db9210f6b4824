#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/address_book/respondent.h"
#include "app/lists/list_item.h"
#include "core/ip_address_port.h"
#include "directory/ils/ils_entry.h"

namespace velafon {

/// Somebody whom a directory listed, and where.
class CILSPersonListItem : public CListItem {
 public:
  struct Person {
    std::string distinguishedName;
    std::string commonName;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string location;
    std::string comment;
    std::string country;
    std::string application;
    std::string applicationGuid;
    bool listed;
    bool inCall;
    bool audio;
    bool video;
    /// Bits of UserCategoryFlag.
    uint32_t categories;
    std::optional<IPAddressPort> address;
  };

  CILSPersonListItem(const ILSEntry& entry, std::string server, uint32_t port);

  const Person& GetPerson() const { return person_; }
  std::string GetText(int column) const override;
  /// Dotted; empty if the entry has none.
  std::string GetAddressText() const { return person_.address ? person_.address->ToText() : ""; }

  /// Dial strings: through the directory, and straight to the listed address if there is one.
  std::string GetILSAddressString() const;
  std::string GetIPAddressString() const;

  /// For the address book. It is called through the directory.
  CRespondent ToRespondent() const;

 private:
  Person person_;
  std::string server_;
  uint32_t port_;
};

}  // namespace velafon
