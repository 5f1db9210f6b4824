/*
 * Looks the record up by its id on every call, so the row holds no copy and gives "<NULL>" if the
 * lookup finds nothing.
 */
#include "app/address_book/respondent_list_item.h"

namespace velafon {

std::string CRespondentListItem::GetText(int column) const {
  enum Column { kName, kNick, kAddress };
  const CRespondent* record = book_.GetRecord(id_);
  if (!record) {
    return "<NULL>";
  }
  switch (column) {
    case kName:
      return record->FullName;
    case kNick:
      return record->NickName;
    case kAddress:
      return record->GetAddressString();
    default:
      return {};
  }
}

}  // namespace velafon
