#pragma once

#include <string>
#include <string_view>

#include "app/address_book/address_book.h"
#include "app/desktop/controls.h"
#include "app/desktop/repeating_timer.h"
#include "app/main_window/address_box.h"
#include "app/main_window/deferred_messages.h"
#include "app/main_window/session_list.h"
#include "app/main_window/speed_dial.h"
#include "app/main_window/status_line.h"
#include "app/main_window/tray_icon.h"
#include "app/skin/dlg_skin_base.h"
#include "platform/lifetime.h"
#include "platform/phone_messages.h"

namespace velafon {

/// The layer of the main window that deals with the screen and the settings: controls, skin,
/// placement, history, meters, mute and tray icon. It also takes other programs' messages.
class CDlgPhoneBase : public CDlgSkinBase, public IPhoneMessageHandler, private ITrayMenuHandler {
 public:
  /// Carries out a PhoneCommand, or what the button of that id stands for.
  virtual void OnCommand(int command);

  /// A skin that cannot be used is reported, switched off and replaced by the built-in one.
  bool LoadSkin(std::string_view path) override;
  void NextMode() override;
  void PrevMode() override;

  uint32_t OnCopyData(uint32_t number, ByteView block) override;
  uint32_t OnActivationMessage(std::string_view text) override;

 protected:
  CDlgPhoneBase();

  /// Restores what was saved and shows the window.
  virtual void OnInitDialog();
  /// Saves it again.
  virtual void OnDestroy();
  virtual void UpdateControls() = 0;
  /// The status line was clicked.
  virtual void ToggleStatusLine() = 0;

  void PostCommand(int command);
  void PostMessageBox(DeferredMessageBox message) { messages_.Post(std::move(message)); }
  /// Puts the text into the history and the "Call to" box, and has it dialled.
  void PostDial(std::string_view text);
  /// The text of the "Call to" box, which is then also the one selected at the next start.
  std::string ReadCallTo();
  /// Hides the window where the tray offers a way back.
  void Minimize();

  QWidget& GetControl(int id) const { return *FindControl(*this, id); }
  AddressBox& GetAddressBox() { return addressBox_; }
  StatusLine& GetStatusLine() { return statusLine_; }
  CSessionList& GetCallList() { return callList_; }
  CTrayIcon& GetTrayIcon() { return trayIcon_; }
  CAddressBook& GetAddressBook() { return addressBook_; }
  CSpeedDial& GetSpeedDial() { return speedDial_; }

  void RefreshMeters();

 private:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override { DragWindow(*event); }
  void OnInitTrayMenu(QMenu& menu) override;

  void CreateControls();
  void CreateButtons();
  void CreateMeters();
  void LoadAddressBook();
  void PlaceAt(QPoint corner);
  void OnModeChanged();
  void ShowMuteState();
  void RefreshStatistics();

  AddressBox addressBox_{this};
  StatusLine statusLine_{[this] { ToggleStatusLine(); }, this};
  CSessionList callList_{[this](int command) { PostCommand(command); }, this};
  CTrayIcon trayIcon_{*this, [this](int command) { PostCommand(command); }};
  CAddressBook addressBook_;
  CSpeedDial speedDial_;
  DeferredMessages messages_{*this};
  RepeatingTimer meterTimer_;
  std::string callTo_;
  bool showLogger_ = true;
  int statisticsTicks_ = 0;
  Lifetime lifetime_;
};

}  // namespace velafon
