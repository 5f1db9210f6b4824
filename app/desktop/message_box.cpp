#include "app/desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"

namespace velafon {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::kOk:
      break;
  }
  return QMessageBox::Ok;
}

Answer ToAnswer(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return Answer::kOk;
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      return Answer::kCancel;
  }
}

}  // namespace

MessageIcon ToMessageIcon(MessageType type) {
  switch (type) {
    case MessageType::kError:
      return MessageIcon::kError;
    case MessageType::kWarning:
      return MessageIcon::kWarning;
    case MessageType::kInformation:
      return MessageIcon::kInformation;
    case MessageType::kPlain:
      break;
  }
  return MessageIcon::kNone;
}

Answer ShowMessageBox(std::string_view text, const MessageStyle& style) {
  // Not on the stack, because the parent may be destroyed while the box is open.
  auto* box = MakeChild<QMessageBox>(ToQtIcon(style.icon), ToQt(style.caption), QString(),
                                     ToQtButtons(style.buttons),
                                     style.parent ? style.parent : GetActiveWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQt(text));
  box->setDefaultButton(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
  // The box is not what the user is waiting for.
  const bool waiting = QApplication::overrideCursor() != nullptr;
  if (waiting) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  const int button = box->exec();
  if (waiting) {
    QApplication::restoreOverrideCursor();
  }
  return ToAnswer(button);
}

}  // namespace velafon
