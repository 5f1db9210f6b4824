/*
 * Gives Qt widgets the ids, looks and activation that the dialogs share. An id is stored as the
 * object name in decimal, the form in which FindControl looks for it.
 */
#include "app/desktop/controls.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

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

void MakeReadOnly(QLineEdit& edit) {
  QPalette palette = edit.palette();
  palette.setBrush(QPalette::Base, palette.window());
  edit.setPalette(palette);
  edit.setReadOnly(true);
  edit.setFocusPolicy(Qt::ClickFocus);
}

QWidget* GetActiveWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  // A modal window comes first because it blocks the others, even while one of them is active.
  return modal ? modal : QApplication::activeWindow();
}

void ActivateWindow(QWidget& window) {
  // Clears the minimised bit alone, so a maximised window comes back maximised.
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

WaitCursor::WaitCursor() {
  // Qt keeps override cursors on a stack, so these objects can be nested as long as each push is
  // matched by one restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  QApplication::restoreOverrideCursor();
}

}  // namespace velafon
