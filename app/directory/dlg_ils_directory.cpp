#include "app/directory/dlg_ils_directory.h"

#include <QKeyEvent>

#include "app/address_book/address_book_interface.h"
#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "app/desktop/phone.h"
#include "app/desktop/require_subsystem.h"
#include "app/directory/dlg_ils_person.h"
#include "core/options.h"
#include "platform/text.h"

namespace velafon {
namespace {

constexpr ListColumn kColumns[] = {
    {"Caps", ListColumn::kPixels, 40},      {"First Name", ListColumn::kPixels, 70},
    {"Last Name", ListColumn::kPixels, 70}, {"E-mail", ListColumn::kPixels, 50},
    {"Location", ListColumn::kPixels, 70},  {"Comments", ListColumn::kPixels, 70},
};

constexpr QKeyCombination kShowRemoveKey(Qt::SHIFT | Qt::CTRL | Qt::ALT, Qt::Key_F5);

}  // namespace

CDlgILSDirectory::CDlgILSDirectory(QWidget* parent)
    : ModelessListDialog("ILS Directory Browser", parent),
      listing_(*this),
      view_(MakeListView(kList, listing_.GetItems(), kColumns)) {
  QWidget* server = MakeEdit(kServer, serverText_);
  QWidget* port = DigitsOnly(MakeNumberEdit(kPort, port_, kPortRange));
  QPushButton* refresh = MakeButton(kRefresh, "&Refresh", [this] { OnRefresh(); });
  setLayout(MakeColumn({
      MakeRow({MakeLabelFor("Server &address:", server), server, MakeLabelFor("p&ort:", port), port,
               MakeButton(kUseDefault, "&Use default", [this] { OnUseDefault(); })}),
      view_,
      MakeRow({
          refresh,
          MakeButton(kCall, "&Call", [this] { OnCall(); }),
          MakeButton(kProperties, "&Properties", [this] { OnProperties(); }),
          MakeButton(kSave, "&Save", [this] { OnSave(); }),
          Hidden(MakeButton(kRemove, "Re&move", [this] { OnRemove(); })),
          Stretch(),
          MakeButton(kOpenAddressBook, "Open Address &Book", [this] { OnOpenAddressBook(); }),
          Hidden(MakeButton(kOk, "&Close", [this] { accept(); })),
      }),
  }));
  refresh->setDefault(true);
  Enable({kOk}, false);
  SetInitialSize(110, 24);
}

void CDlgILSDirectory::SetServer(std::string_view server, uint32_t port, bool force) {
  const bool same =
      EqualsNoCase(server, serverText_) && LDAPPortOrDefault(port) == LDAPPortOrDefault(port_);
  if (!server.empty() && (force || !same)) {
    serverText_ = server;
    port_ = static_cast<int32_t>(LDAPPortOrDefault(port));
    ShowValues();
    OnRefresh();
  }
}

void CDlgILSDirectory::keyPressEvent(QKeyEvent* event) {
  if (event->keyCombination() == kShowRemoveKey) {
    FindControl(*this, kRemove)->show();
  }
  ModelessListDialog::keyPressEvent(event);
}

void CDlgILSDirectory::OnRefresh() {
  if (Commit()) {
    Report(listing_.Refresh(serverText_, LDAPPortOrDefault(port_)));
  }
}

void CDlgILSDirectory::OnCall() {
  IPhone* phone = RequireSubsystem(kPhoneName, this);
  if (!phone) {
    return;
  }
  std::vector<std::string> failures;
  for (const CILSPersonListItem* item : RequireSelection("Select person to call")) {
    if (const std::string address = item->GetILSAddressString(); !phone->Dial(address)) {
      failures.push_back(Format(R"(Failed to call "%s")", address));
    }
  }
  if (!failures.empty()) {
    Tell(Join(failures, "\n"), MessageIcon::kError);
  }
}

void CDlgILSDirectory::OnProperties() {
  if (const auto items = RequireSelection("Select person to view properties"); !items.empty()) {
    CDlgILSPerson(*items.front(), this).RunModal();
  }
}

void CDlgILSDirectory::OnSave() {
  std::vector<CRespondent> records;
  for (const auto* item : RequireSelection("Select items to be added to Address Book")) {
    records.push_back(item->ToRespondent());
  }
  if (IAddressBook* book = records.empty() ? nullptr : RequireSubsystem(kAddressBookName, this)) {
    book->AddRecords(records, nullptr);
  }
}

void CDlgILSDirectory::OnRemove() {
  std::vector<std::string> names;
  for (const auto* item : RequireSelection("Select person(s) to remove from ILS Directory")) {
    names.emplace_back(item->GetPerson().commonName);
  }
  // Another window can have a different server listed while the question is open.
  const std::vector<ItemData> selection = view_->GetSelectedData();
  if (!names.empty() &&
      Ask("Are you sure you want to remove selected people from the Directory?") == Answer::kYes &&
      view_->GetSelectedData() == selection) {
    Report(listing_.Remove(names));
  }
}

void CDlgILSDirectory::OnUseDefault() {
  port_ = kLDAPPort;
  if (serverText_.empty()) {
    serverText_ = GetOptions().ServerAddress;
  }
  ShowValues();
}

void CDlgILSDirectory::OnOpenAddressBook() {
  IPhone* phone = RequireSubsystem(kPhoneName, this);
  if (phone && !phone->OpenAddressBook()) {
    Tell("Failed to open Address Book", MessageIcon::kError);
  }
}

std::vector<CILSPersonListItem*> CDlgILSDirectory::RequireSelection(std::string_view hint) const {
  std::vector<CILSPersonListItem*> items = view_->GetSelectedItems<CILSPersonListItem>();
  if (items.empty()) {
    Tell(hint);
  }
  return items;
}

void CDlgILSDirectory::Report(const std::optional<DirectoryListing::Failure>& failure) const {
  if (failure) {
    Tell(failure->message, failure->icon);
  }
}

}  // namespace velafon
