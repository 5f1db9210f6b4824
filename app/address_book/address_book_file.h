#pragma once

// The contents of the address book's file: a version, a count and that many archived records.

#include <span>
#include <vector>

#include "app/address_book/respondent.h"
#include "platform/bytes.h"

namespace velafon {

struct AddressBookContents {
  /// Of a damaged file, those before the damage.
  std::vector<CRespondent> records;
  bool damaged = false;
};

Bytes EncodeAddressBook(std::span<const CRespondent> records);
AddressBookContents DecodeAddressBook(ByteView octets);

}  // namespace velafon
