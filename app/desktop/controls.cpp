#include "app/desktop/controls.h"

#include <QApplication>
#include <QLabel>

namespace velafon {

void SetControlId(QWidget& control, int id) {
  control.setObjectName(QString::number(id));
}

QLabel* MakePlainLabel(QWidget* parent, const QString& text) {
  auto* label = MakeChild<QLabel>(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

void ActivateWindow(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

WaitCursor::WaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  QApplication::restoreOverrideCursor();
}

}  // namespace velafon
