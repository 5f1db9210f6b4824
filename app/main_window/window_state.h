#pragma once

#include <string>
#include <vector>

#include <QPoint>

namespace velafon {

/// What the main window keeps from one run to the next.
struct WindowState {
  static WindowState Load();
  bool Save() const;

  QPoint corner;
  int mode = -1;
  /// Only kept: the window has no logger of its own.
  bool showLogger = false;
  std::vector<std::string> history;
  std::string selected;
};

}  // namespace velafon
