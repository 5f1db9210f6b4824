#pragma once

// For tests of windows inside the test's own process, on Qt's offscreen platform. <QTest> clicks
// and types; tests/system drives the real program instead.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"

namespace velafon::test {

/// What a widget needs. A fixture derives from it, ahead of CoreServices if it needs those too. It
/// answers every message box and keeps its text.
class Widgets {
 public:
  Widgets();
  ~Widgets();

  /// Has `drive` work the next modal dialog that is not a message box; it must close the dialog.
  /// Call it before what opens the dialog.
  void WhenModalOpens(std::function<void(QWidget& dialog)> drive);

  /// The texts of the boxes since the last call.
  std::vector<std::string> TakeMessages();

  enum class Closing { kEscape, kEnter, kMouse };

  /// For the next boxes, in order. When none is left a box is closed as `closing` says: by a key,
  /// or by a click on its button.
  std::deque<QMessageBox::StandardButton> answers;
  Closing closing = Closing::kEscape;
  std::string lastCaption;
  /// The title of the window over which the last box was centred; empty if it had none.
  std::string lastOver;

 private:
  void ServeModalWindow();

  std::unique_ptr<QApplication> application_;
  QTimer watch_;
  std::deque<std::function<void(QWidget&)>> drivers_;
  std::vector<QWidget*> driven_;
  std::vector<std::string> messages_;
};

/// WaitUntil, with Qt's events served as well.
[[nodiscard]] bool WaitForWidgets(const std::function<bool()>& done);

/// The control of that id, which must exist.
template <typename T = QWidget>
T& Control(const QWidget& window, int id) {
  T* control = FindControl<T>(window, id);
  if (!control) {
    qFatal("There is no control %d of that type.", id);
  }
  return *control;
}

/// Fails the test if the control is hidden or disabled.
void Click(const QWidget& window, int id, Qt::KeyboardModifiers modifiers = {});

/// The visible top-level window with that title, or null.
QWidget* FindWindow(std::string_view title);

/// Saves the window as NAME.png in the build folder's screenshots/, for people to look at.
void SaveScreenshot(QWidget& window, std::string_view name);

}  // namespace velafon::test
