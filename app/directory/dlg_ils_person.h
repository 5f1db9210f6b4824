#pragma once

#include "app/desktop/form_dialog.h"
#include "app/directory/ils_person_list_item.h"

namespace velafon {

/// Shows all that a directory said about one person.
class CDlgILSPerson : public FormDialog {
 public:
  enum Control {
    kAddress = 1131,
    kNameToCall = 1159,
    kFirstName,
    kLastName,
    kEmail,
    kLocation,
    kCountry,
    kHidden,
    kCapabilities,
    kCategory,
    kApplication,
    kApplicationGuid,
    kComments,
    kILSDialString,
    kDirectDialString,
  };

  CDlgILSPerson(const CILSPersonListItem& item, QWidget* parent);
};

}  // namespace velafon
