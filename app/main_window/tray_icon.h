#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/main_window/command_menu.h"

namespace velafon {

class ITrayMenuHandler {
 public:
  virtual ~ITrayMenuHandler() = default;

  /// Just before the menu is shown.
  virtual void OnInitTrayMenu(QMenu& menu) = 0;
};

/// The phone's icon in the system tray. A click opens its menu; a double click gives the menu's
/// first command.
class CTrayIcon {
 public:
  CTrayIcon(ITrayMenuHandler& handler, const CommandHandler& onCommand);

  /// A null icon takes it out of the tray.
  void SetIcon(const QIcon& icon);
  /// Whether the user can see it. Not every desktop has a tray.
  bool IsShown() const { return icon_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

 private:
  void OnTrayNotification(QSystemTrayIcon::ActivationReason reason);

  QMenu menu_;
  QSystemTrayIcon icon_;
  QTimer secondClickWait_;
};

}  // namespace velafon
