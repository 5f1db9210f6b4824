#pragma once

#include <string_view>

#include "app/address_book/respondent.h"
#include "app/desktop/property_sheet.h"

namespace velafon {

/// Edits a copy of one address-book entry, with a page for each protocol that is switched on.
class CPropSheetRespondent : public PropertySheet {
 public:
  CPropSheetRespondent(std::string_view caption, CRespondent record, QWidget* parent);

  const CRespondent& GetRecord() const { return record_; }

 private:
  std::optional<HelpTopic> GetHelpTopic() const override { return HelpTopic::kAddressBook; }

  CRespondent record_;
};

}  // namespace velafon
