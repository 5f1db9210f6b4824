/*
 * Gives the phone a tray icon that tells a single click from a double click. The constructor fills
 * the menu and connects the signals, and its handler is kept by reference, so it must outlive this
 * object. A click starts a timer in OnTrayNotification, and the menu pops up when the timer runs
 * out, unless a second click stops it first.
 */
#include "app/main_window/tray_icon.h"

#include <QApplication>

#include "app/desktop/qt_text.h"
#include "app/main_window/control_ids.h"
#include "app/resources/strings.h"

namespace velafon {
namespace {

constexpr MenuItem kTrayMenu[] = {
    {"Maximize", kCommandMaximize},
    {"Minimize", kCommandMinimize},
    {},
    {"Do Not Disturb", kCommandDoNotDisturb},
    {"Options", kCommandOptions},
    {"Address Book", kCommandAddressBook},
    {},
    {"Exit", kCommandExit},
};

}  // namespace

CTrayIcon::CTrayIcon(ITrayMenuHandler& handler, const CommandHandler& onCommand) : menu_("&Tray") {
  FillMenu(menu_, kTrayMenu, onCommand);
  icon_.setContextMenu(&menu_);
  icon_.setToolTip(ToQt(kProgramName));
  secondClickWait_.setSingleShot(true);
  QObject::connect(&menu_, &QMenu::aboutToShow,
                   [this, &handler] { handler.OnInitTrayMenu(menu_); });
  QObject::connect(
      &icon_, &QSystemTrayIcon::activated,
      [this](QSystemTrayIcon::ActivationReason reason) { OnTrayNotification(reason); });
  QObject::connect(&secondClickWait_, &QTimer::timeout, [this] { menu_.popup(QCursor::pos()); });
}

void CTrayIcon::SetIcon(const QIcon& icon) {
  if (!icon.isNull()) {
    icon_.setIcon(icon);
  }
  // A null icon only hides the entry; the image set before stays in icon_.
  icon_.setVisible(!icon.isNull());
}

void CTrayIcon::OnTrayNotification(QSystemTrayIcon::ActivationReason reason) {
  secondClickWait_.stop();
  if (reason == QSystemTrayIcon::Trigger) {
    // An open menu would swallow the second click of a double click.
    secondClickWait_.start(QApplication::doubleClickInterval());
  } else if (reason == QSystemTrayIcon::DoubleClick) {
    // Runs whatever stands first in kTrayMenu, now Maximize, so reordering that table changes the
    // double click.
    menu_.actions().front()->trigger();
  }
}

}  // namespace velafon
