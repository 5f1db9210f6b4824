#include "app/desktop/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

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

/// The window's icon and its minimise, maximise and close buttons, which the title shares its bar
/// with.
constexpr int kTitleBarButtons = 4;
/// Around the title and each button.
constexpr int kTitleBarPadding = 8;

// Qt leaves the title room for about two buttons, so that a window manager showing four cut the
// title of a box with a short text to its first letter. Titles are drawn bold in most themes.
void MakeRoomForTitle(QMessageBox& box) {
  QFont font = box.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int button = metrics.height() + kTitleBarPadding;
  const int width =
      metrics.horizontalAdvance(box.windowTitle()) + kTitleBarPadding + kTitleBarButtons * button;
  // In the buttons' row, which already has the spacing below it.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(MakeChild<QSpacerItem>(width, 0), grid->rowCount() - 1, 0, 1,
                  grid->columnCount());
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
  MakeRoomForTitle(*box);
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
