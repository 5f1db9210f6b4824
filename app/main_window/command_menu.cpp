/*
 * Fills a Qt menu from a table of items and passes the command of a triggered action to one
 * handler.
 */
#include "app/main_window/command_menu.h"

#include <QMenu>

#include "app/desktop/qt_text.h"

namespace velafon {

void FillMenu(QMenu& menu, std::span<const MenuItem> items, const CommandHandler& onCommand) {
  for (const MenuItem& item : items) {
    if (item.text.empty()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQt(item.text));
    action->setData(item.command);
    // Each connection holds its own copy of the handler, and ends with the menu.
    QObject::connect(action, &QAction::triggered, &menu,
                     [onCommand, command = item.command] { onCommand(command); });
  }
}

}  // namespace velafon
