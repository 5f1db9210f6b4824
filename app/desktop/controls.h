#pragma once

// Making and finding the controls of a window.

#include <memory>
#include <utility>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace velafon {

/// Makes an object that Qt will own: one that is given a parent, or is added to a layout or a view.
template <typename T, typename... Arguments>
T* MakeChild(Arguments&&... arguments) {
  return std::make_unique<T>(std::forward<Arguments>(arguments)...).release();
}

/// A control's id is its object name.
void SetControlId(QWidget& control, int id);

/// Null if `window` has no such control.
template <typename T = QWidget>
T* FindControl(const QWidget& window, int id) {
  return window.findChild<T*>(QString::number(id));
}

template <typename T, typename... Arguments>
T* MakeControl(int id, Arguments&&... arguments) {
  T* control = MakeChild<T>(std::forward<Arguments>(arguments)...);
  SetControlId(*control, id);
  return control;
}

/// A label that never takes its text for HTML, as QLabel otherwise would.
QLabel* MakePlainLabel(QWidget* parent, const QString& text = {});

/// Its text can still be copied, but it looks like a label in a frame and is no tab stop.
void MakeReadOnly(QLineEdit& edit);

/// The window that the user is working in, as a parent for what has none; null if there is none.
QWidget* GetActiveWindow();

/// Shows a window, also a minimised one, and puts it in front.
void ActivateWindow(QWidget& window);

/// Shows the wait cursor while it lives.
class WaitCursor {
 public:
  WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor();
};

}  // namespace velafon
