#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/address_book/respondent.h"
#include "app/lists/list_item.h"
#include "core/ip_address_port.h"
#include "directory/ils/ils_entry.h"

namespace velafon {

/// Somebody whom a directory listed, and where. A listing can hold a great many, so each keeps its
/// texts in one block and shares the server's name with the others of its listing.
class CILSPersonListItem : public CListItem {
 public:
  /// A person's details, read from the item; the texts live as long as it.
  struct Person {
    std::string_view distinguishedName;
    std::string_view commonName;
    std::string_view firstName;
    std::string_view lastName;
    std::string_view email;
    std::string_view location;
    std::string_view comment;
    std::string_view country;
    std::string_view application;
    std::string_view applicationGuid;
    bool listed;
    bool inCall;
    bool audio;
    bool video;
    /// Bits of UserCategoryFlag.
    uint32_t categories;
    std::optional<IPAddressPort> address;
  };

  CILSPersonListItem(const ILSEntry& entry, std::shared_ptr<const std::string> server,
                     uint32_t port);

  Person GetPerson() const;
  std::string GetText(int column) const override;
  /// Dotted; empty if the entry has none.
  std::string GetAddressText() const;

  /// Dial strings: through the directory, and straight to the listed address if there is one.
  std::string GetILSAddressString() const;
  std::string GetIPAddressString() const;

  /// For the address book. It is called through the directory.
  CRespondent ToRespondent() const;

 private:
  enum Text {
    kDistinguishedName,
    kCommonName,
    kFirstName,
    kLastName,
    kEmail,
    kLocation,
    kComment,
    kCountry,
    kApplication,
    kApplicationGuid,
    kTextCount,
  };
  enum Flag : uint8_t { kListed = 1, kInCall = 2, kAudio = 4, kVideo = 8, kHasAddress = 16 };

  std::string_view Get(Text text) const;
  bool Has(Flag flag) const { return (flags_ & flag) != 0; }

  std::unique_ptr<char[]> texts_;
  /// Where each text ends in the block; each begins where the one before it ends.
  std::array<uint32_t, kTextCount> ends_{};
  std::shared_ptr<const std::string> server_;
  uint32_t port_;
  uint32_t address_ = 0;
  uint32_t categories_ = 0;
  uint8_t flags_ = 0;
};

}  // namespace velafon
