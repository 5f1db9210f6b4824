#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include <QLineEdit>
#include <QTextDocument>

#include "app/desktop/qt_text.h"

namespace velafon {

/// The main window's line of status text. It tells when it is given the focus, by a click.
class StatusLine final : public QLineEdit {
 public:
  StatusLine(std::function<void()> onFocus, QWidget* parent)
      : QLineEdit(parent), onFocus_(std::move(onFocus)) {
    setReadOnly(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
    QPalette colors;
    colors.setColor(QPalette::Base, palette().window().color());
    setPalette(colors);
  }

  /// The tip has the whole of a text that is too long.
  void Show(std::string_view status) {
    setText(ToQt(status));
    setCursorPosition(0);
    setToolTip(status.empty() ? QString() : Qt::convertFromPlainText(text()));
  }

 private:
  void focusInEvent(QFocusEvent* /*event*/) override { onFocus_(); }
  // The click would scroll the new text.
  void mousePressEvent(QMouseEvent* /*event*/) override {}
  void mouseMoveEvent(QMouseEvent* /*event*/) override {}
  void mouseDoubleClickEvent(QMouseEvent* /*event*/) override {}

  std::function<void()> onFocus_;
};

}  // namespace velafon
