/*
 * Records each request as a line of text in requests, in the order of the calls, so that a test
 * can compare the whole list. Requests that return a result answer with willing; a test clears it
 * to see how a dialog takes a refusal.
 */
#pragma once

#include <string>
#include <vector>

#include "app/desktop/phone.h"
#include "call/user_interface.h"
#include "core/format.h"

namespace velafon::test {

/// Stands where the main window would, and notes what dialogs ask of it.
struct FakePhone : IPhone, IUserInterface {
  bool Dial(std::string_view address) override { return Note(Format("dial %s", address)); }
  bool HangupAll() override { return Note("hang up"); }
  bool BringToFront() override { return Note("to front"); }
  bool OpenILSDirectory(std::optional<std::string_view> server, uint32_t port) override {
    return Note(server ? Format("directory %s:%u", *server, port) : "directory");
  }
  bool OpenAddressBook() override { return Note("address book"); }
  bool IsExiting() const override { return false; }
  void ShowMessage(std::string_view text, MessageType /*type*/) override {
    Note(Format("later: %s", text));
  }

  bool Note(std::string request) {
    requests.push_back(std::move(request));
    return willing;
  }

  bool willing = true;
  std::vector<std::string> requests;
  // As the last members, both registrations are built after requests and destroyed before it.
  SubsystemRegistration asPhone{kPhoneName, this};
  SubsystemRegistration asUserInterface{kUserInterfaceName, this};
};

}  // namespace velafon::test
