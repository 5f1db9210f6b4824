#pragma once

#include <QPointer>
#include <QWidget>

namespace velafon {

/// The window on whose behalf the phone's work tells the user something, such as the directory
/// browser whose listing failed: while one lives, the boxes that this work posts are centred on
/// that window, wherever the user is by then.
class AskingWindow {
 public:
  /// Null, or a window that has gone, leaves the reports to the window that asked before, if any.
  explicit AskingWindow(QWidget* window);
  AskingWindow(const AskingWindow&) = delete;
  AskingWindow& operator=(const AskingWindow&) = delete;
  ~AskingWindow();

  /// The window of the innermost one that lives, or else the window that the user is in.
  static QWidget* Current();

 private:
  QPointer<QWidget> outer_;
};

}  // namespace velafon
