#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/address_book/address_book_interface.h"
#include "app/lists/modeless_list_dialog.h"

namespace velafon {

/// Keeps at most one modeless dialog of a kind, from its first showing until the user closes it.
class CModelessDialogHolder : private IDialogEventListener {
 public:
  ~CModelessDialogHolder() override { Close(); }

  /// Opens the dialog, or brings the open one to the front.
  void Show();
  bool ShowIfOpen();
  void Close();

 protected:
  virtual std::unique_ptr<ModelessListDialog> Create() = 0;

  /// Null while none is open.
  ModelessListDialog* GetDialog() const { return dialog_.get(); }

 private:
  void Attach(std::unique_ptr<ModelessListDialog> dialog);
  std::unique_ptr<ModelessListDialog> Release();
  void OnDialogEvent(DialogEvent event, IDialogEventSource& source) override;

  std::unique_ptr<ModelessListDialog> dialog_;
};

class CAddressBookDialogHolder final : public CModelessDialogHolder {
 public:
  explicit CAddressBookDialogHolder(IAddressBook& book) : book_(book) {}

 private:
  std::unique_ptr<ModelessListDialog> Create() override;

  IAddressBook& book_;
};

class CILSDirectoryDialogHolder final : public CModelessDialogHolder {
 public:
  /// An empty text leaves the browser on the server that it shows.
  void ShowServer(std::string_view server, uint32_t port);

 private:
  std::unique_ptr<ModelessListDialog> Create() override;
};

}  // namespace velafon
