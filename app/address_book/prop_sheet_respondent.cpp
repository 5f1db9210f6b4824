/*
 * Builds the property sheet around its own copy of the record, which all the pages edit by
 * reference.
 */
#include "app/address_book/prop_sheet_respondent.h"

#include <utility>

#include "app/address_book/respondent_pages.h"
#include "app/desktop/controls.h"
#include "core/options.h"

namespace velafon {

CPropSheetRespondent::CPropSheetRespondent(std::string_view caption, CRespondent record,
                                           QWidget* parent)
    : PropertySheet(caption, parent), record_(std::move(record)) {
  // The pages get the member record_, since the parameter has been moved from and ends with the
  // constructor.
  AddPage(MakeChild<CPropPageRespondentGeneral>(record_));
  if (GetOptions().H323) {
    AddPage(MakeChild<CPropPageRespondentH323>(record_));
  }
  if (GetOptions().SIP2) {
    AddPage(MakeChild<CPropPageRespondentSIP>(record_));
  }
  AddPage(MakeChild<CPropPageRespondentILS>(record_));
}

}  // namespace velafon
