#include "app/desktop/asking_window.h"

#include <QApplication>

namespace velafon {
namespace {

// Windows live on the user-interface thread only.
QPointer<QWidget> current;

}  // namespace

AskingWindow::AskingWindow(QWidget* window) : outer_(current) {
  if (window) {
    current = window;
  }
}

AskingWindow::~AskingWindow() {
  current = outer_;
}

QWidget* AskingWindow::Current() {
  return current ? current.data() : QApplication::activeWindow();
}

}  // namespace velafon
