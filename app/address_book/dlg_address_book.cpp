/*
 * Keeps a list of rows in step with the address book: Refresh fills it from scratch and registers
 * the dialog as a listener, after which each event adds, removes or updates one row. The buttons
 * take record identifiers from the selection and look the records up in the book. Adding and
 * editing work on a copy in a property sheet, so a cancelled sheet changes nothing. Store files an
 * accepted copy, reports errors and selects the row.
 */
#include "app/address_book/dlg_address_book.h"

#include <memory>

#include <QKeyEvent>

#include "app/address_book/prop_sheet_respondent.h"
#include "app/address_book/respondent_list_item.h"
#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/desktop/phone.h"
#include "app/desktop/require_subsystem.h"

namespace velafon {
namespace {

// The first two columns take about 33.3 and 16.7 percent, half the width together; the address
// column is given no width of its own.
constexpr ListColumn kColumns[] = {
    {"Name", ListColumn::kPercent, 100.0F / 3},
    {"Nick", ListColumn::kPercent, 50.0F / 3},
    {"Address"},
};

}  // namespace

CDlgAddressBook::CDlgAddressBook(IAddressBook& book, QWidget* parent)
    : ModelessListDialog("Address Book", parent),
      book_(book),
      view_(MakeListView(kList, items_, kColumns)) {
  QPushButton* call = MakeButton(kCall, "&Call", [this] { OnCall(); });
  setLayout(MakeColumn({
      view_,
      MakeRow({
          MakeButton(kAdd, "&Add...", [this] { OnAdd(); }),
          MakeButton(kDelete, "&Delete", [this] { OnDelete(); }),
          MakeButton(kEdit, "&Edit...", [this] { OnEdit(); }),
          Hidden(call),
          MakeButton(kDirectory, "&ILS Directory", [this] { OnDirectory(); }),
          Stretch(),
          Hidden(MakeButton(kHelp, "&Help", [this] { OnHelp(); })),
          MakeButton(kCancel, "&Close", [this] { reject(); }),
      }),
  }));
  call->setDefault(true);
  Enable({kHelp}, false);
  SetInitialSize(95, 24);
}

void CDlgAddressBook::Refresh() {
  // Refresh can run more than once; removing first keeps the dialog from being registered twice.
  book_.RemoveListener(this);
  book_.AddListener(this);
  // The view takes many rows much faster at once than one by one.
  view_->Bind(nullptr, false);
  items_.RemoveAllItems();
  for (const RecordId id : book_.GetIds()) {
    items_.AddItem(std::make_unique<CRespondentListItem>(book_, id));
  }
  view_->Bind(&items_, true);
}

void CDlgAddressBook::UpdateControls() {
  Enable({kCall, kDelete, kEdit}, view_->HasSelection());
}

void CDlgAddressBook::keyPressEvent(QKeyEvent* event) {
  // Qt does not press a default button that is hidden.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Qt ignores click() on a disabled button, so Return does nothing while UpdateControls has
    // Call disabled for want of a selection.
    FindControl<QPushButton>(*this, kCall)->click();
  } else {
    ModelessListDialog::keyPressEvent(event);
  }
}

// Rows for records that this dialog itself adds or removes come through here too, which is why
// OnAdd and OnDelete do not touch items_.
void CDlgAddressBook::OnAddressBookEvent(AddressBookEvent event, IAddressBook& /*book*/,
                                         RecordId id) {
  switch (event) {
    case AddressBookEvent::kRecordAdded:
      items_.AddItem(std::make_unique<CRespondentListItem>(book_, id));
      break;
    case AddressBookEvent::kRecordRemoved:
      items_.RemoveItemByData(id);
      break;
    case AddressBookEvent::kRecordReplaced:
      view_->UpdateItem(id);
      break;
  }
}

void CDlgAddressBook::OnAdd() {
  if (const std::optional<CRespondent> record = EditCopy({})) {
    Store(*record, "Failed to add new record.");
  }
}

void CDlgAddressBook::OnDelete() {
  const std::vector<RecordId> ids = RequireSelection("Select item(s) to be removed");
  if (!ids.empty() && Ask("Are you sure you want to remove selected respondent(s)?",
                          MessageIcon::kNone, "Remove respondents") == Answer::kYes) {
    view_->clearSelection();  // Or Qt would adjust it after every row.
    book_.RemoveRecords(ids);
  }
}

void CDlgAddressBook::OnEdit() {
  const std::vector<RecordId> ids = RequireSelection("Select item to view its properties");
  // With several rows selected, the first one is edited.
  const CRespondent* record = ids.empty() ? nullptr : book_.GetRecord(ids.front());
  const std::optional<CRespondent> edited = record ? EditCopy(*record) : std::nullopt;
  if (!edited) {
    return;
  }
  const RecordId id = ids.front();
  // A match means that the key is unchanged, apart from case, and that the record is still in the
  // book, so GetRecord cannot give null. Writing in place raises no event, hence the direct update
  // of the row.
  if (book_.GetIdByKey(edited->GetKey()) == id) {
    *book_.GetRecord(id) = *edited;
    view_->UpdateItem(id);
  } else if (Store(*edited, "Failed to add record.")) {
    // The old record goes only after the edited one is known to be filed. Say key ANNA becomes BOB
    // and BOB is taken: if the user leaves the existing record, Store returns false and ANNA
    // stays; if the user replaces it, BOB holds the edit and ANNA is removed.
    book_.RemoveRecord(id);
  }
}

void CDlgAddressBook::OnCall() {
  IPhone* phone = RequireSubsystem(kPhoneName, this);
  if (!phone) {
    return;
  }
  for (const RecordId id : RequireSelection("Select respondent(s) to be called")) {
    const CRespondent* record = book_.GetRecord(id);
    // A record that has left the book since the selection was read is skipped without a message.
    if (!record) {
      continue;
    }
    if (const std::string address = record->GetDialString(); !address.empty()) {
      phone->Dial(address);
    } else {
      // One record without a dial string is reported, and the loop goes on to the others.
      Tell(Format(R"(Can't call "%s" (%s): respondent record is invalid)", record->FullName,
                  record->NickName),
           MessageIcon::kError);
    }
  }
}

void CDlgAddressBook::OnDirectory() {
  IPhone* phone = RequireSubsystem(kPhoneName, this);
  if (phone && !phone->OpenILSDirectory(std::nullopt, 0)) {
    Tell("Failed to open ILS Directory Browser", MessageIcon::kError);
  }
}

std::vector<RecordId> CDlgAddressBook::RequireSelection(std::string_view hint) const {
  const std::vector<ItemData> selection = view_->GetSelectedData();
  if (selection.empty()) {
    Tell(hint);
  }
  // A row's data is its record's identifier, the same value by which events find the row.
  return {selection.begin(), selection.end()};
}

std::optional<CRespondent> CDlgAddressBook::EditCopy(const CRespondent& record) {
  CPropSheetRespondent sheet("Respondent", record, this);
  return sheet.RunModal() ? std::optional(sheet.GetRecord()) : std::nullopt;
}

bool CDlgAddressBook::Store(const CRespondent& record, const std::string& failure) {
  const bool added = book_.AddRecord(record, nullptr);
  // A cancelled conflict was the user's own choice, so it gets no error message. The code still
  // goes on to select the record that holds the key, and returns false because nothing was added.
  if (!added && book_.GetLastError() != IAddressBook::kCancelled) {
    Tell(failure + "\nAddress Book reported error: " + book_.GetLastErrorText(),
         MessageIcon::kError);
    return false;
  }
  const std::optional<RecordId> id = book_.GetIdByKey(record.GetKey());
  if (id) {
    view_->SelectByData(*id);
  }
  // AddRecord also succeeds when the existing record was left in place, so the contents are
  // compared to learn whether this record was really stored.
  return added && id && *book_.GetRecord(*id) == record;
}

}  // namespace velafon
