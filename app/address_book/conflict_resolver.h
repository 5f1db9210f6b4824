#pragma once

#include "app/address_book/address_book_interface.h"
#include "app/address_book/dlg_duplicate_respondent.h"

namespace velafon {

/// Lets the user decide about a record whose name is in the book already.
class CAddressBookConflictResolver final : public IAddressBookConflictResolver {
 public:
  ConflictAnswer ResolveConflict(IAddressBook& /*book*/, const CRespondent& existing,
                                 const CRespondent& /*incoming*/, CRespondent& /*changed*/,
                                 bool single) override {
    return single ? CDlgDuplicateRespondent(existing).GetAnswer()
                  : CDlgDuplicateRespondents(existing).GetAnswer();
  }
};

}  // namespace velafon
