#pragma once

#include "app/address_book/address_book_interface.h"
#include "app/lists/list_item.h"

namespace velafon {

/// A record of the address book as a row: name, nickname and address.
class CRespondentListItem : public CListItem {
 public:
  CRespondentListItem(const IAddressBook& book, RecordId id) : book_(book), id_(id) {}

  std::string GetText(int column) const override;
  ItemData GetData() const override { return id_; }

 private:
  const IAddressBook& book_;
  RecordId id_;
};

}  // namespace velafon
