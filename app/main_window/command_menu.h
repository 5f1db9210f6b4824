#pragma once

#include <functional>
#include <span>
#include <string_view>

class QMenu;

namespace velafon {

using CommandHandler = std::function<void(int command)>;

/// An item without a text is a separator.
struct MenuItem {
  std::string_view text;
  int command = 0;
};

/// Each action carries its command as its data.
void FillMenu(QMenu& menu, std::span<const MenuItem> items, const CommandHandler& onCommand);

}  // namespace velafon
