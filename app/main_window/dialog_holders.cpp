#include "app/main_window/dialog_holders.h"

#include <utility>

#include "app/address_book/dlg_address_book.h"
#include "app/desktop/controls.h"
#include "app/directory/dlg_ils_directory.h"

namespace velafon {

void CModelessDialogHolder::Show() {
  if (!dialog_) {
    Attach(Create());
  }
  ShowIfOpen();
}

bool CModelessDialogHolder::ShowIfOpen() {
  if (dialog_) {
    ActivateWindow(*dialog_);
  }
  return dialog_ != nullptr;
}

void CModelessDialogHolder::Close() {
  if (const std::unique_ptr<ModelessListDialog> dialog = Release()) {
    dialog->reject();
  }
}

void CModelessDialogHolder::Attach(std::unique_ptr<ModelessListDialog> dialog) {
  dialog_ = std::move(dialog);
  dialog_->AddListener(this);
  dialog_->Create();
}

std::unique_ptr<ModelessListDialog> CModelessDialogHolder::Release() {
  if (dialog_) {
    dialog_->RemoveListener(this);
  }
  return std::move(dialog_);
}

// The dialog's own code is still running when it says that it was closed, so it goes once the
// events at hand are done, and what it listed goes with it.
void CModelessDialogHolder::OnDialogEvent(DialogEvent /*event*/, IDialogEventSource& /*source*/) {
  if (std::unique_ptr<ModelessListDialog> closed = Release()) {
    closed.release()->deleteLater();
  }
}

std::unique_ptr<ModelessListDialog> CAddressBookDialogHolder::Create() {
  return std::make_unique<CDlgAddressBook>(book_);
}

void CILSDirectoryDialogHolder::ShowServer(std::string_view server, uint32_t port) {
  Show();
  static_cast<CDlgILSDirectory*>(GetDialog())->SetServer(server, port, /*force=*/false);
}

std::unique_ptr<ModelessListDialog> CILSDirectoryDialogHolder::Create() {
  return std::make_unique<CDlgILSDirectory>();
}

}  // namespace velafon
