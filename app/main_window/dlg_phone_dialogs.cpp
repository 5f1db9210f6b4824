// The main window's commands that open other dialogs.

#include "app/main_window/dlg_phone.h"
#include "core/options.h"

namespace velafon {

bool CDlgPhone::OpenAddressBook() {
  addressBookHolder_.Show();
  return true;
}

bool CDlgPhone::OpenILSDirectory(std::optional<std::string_view> server, uint32_t port) {
  const Options& options = GetOptions();
  directoryHolder_.ShowServer(server.value_or(options.ServerAddress),
                              server ? port : options.ServerPort);
  return true;
}

}  // namespace velafon
