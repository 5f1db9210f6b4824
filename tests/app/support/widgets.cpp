/*
 * Gives tests a QApplication that needs no screen, and serves the modal windows that would
 * otherwise block them. While a modal window holds up the caller in its own event loop, a timer
 * keeps calling ServeModalWindow, which answers message boxes and hands other dialogs to the
 * queued drivers. The remaining functions wait for, click, find and photograph widgets.
 */
#include "tests/app/support/widgets.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <QAbstractButton>
#include <QTest>

#include "tests/support/paths.h"
#include "tests/support/wait.h"

namespace velafon::test {
namespace {

constexpr int kWatchMs = 2;

std::unique_ptr<QApplication> MakeApplication() {
  // QApplication keeps references to the count and the arguments, so they must live as long as it
  // does.
  static int count = 1;
  static char name[] = "test";
  static char* arguments[] = {name, nullptr};
  // Qt reads both variables while the application is being constructed, so they must be set before
  // that.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_NO_GLIB", "1");
  return std::make_unique<QApplication>(count, arguments);
}

}  // namespace

Widgets::Widgets() : application_(MakeApplication()) {
  // Queued, because a timer does not fire again while a driver that it called waits in a box.
  QObject::connect(
      &watch_, &QTimer::timeout, &watch_, [this] { ServeModalWindow(); }, Qt::QueuedConnection);
  watch_.start(kWatchMs);
}

Widgets::~Widgets() {
  EXPECT_TRUE(answers.empty()) << "A question was not asked.";
  EXPECT_TRUE(drivers_.empty()) << "A dialog did not open.";
}

void Widgets::WhenModalOpens(std::function<void(QWidget&)> drive) {
  drivers_.push_back(std::move(drive));
}

std::vector<std::string> Widgets::TakeMessages() {
  return std::exchange(messages_, {});
}

void Widgets::ServeModalWindow() {
  QWidget* window = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    messages_.push_back(FromQt(box->text()));
    lastCaption = FromQt(box->windowTitle());
    // The title is noted only if the centre of the box lies over its parent's window; a box placed
    // elsewhere gives an empty string.
    const QWidget* over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    lastOver = over && over->frameGeometry().contains(box->frameGeometry().center())
                   ? FromQt(over->windowTitle())
                   : "";
    if (answers.empty()) {
      if (closing == Closing::kMouse && !box->buttons().empty()) {
        QAbstractButton* button = box->buttons().front();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      } else {
        QTest::keyClick(box, closing == Closing::kEnter ? Qt::Key_Return : Qt::Key_Escape);
      }
      // Escape has no effect on a box without an escape button, so only Enter and the mouse are
      // required to close it.
      EXPECT_TRUE(closing == Closing::kEscape || !box->isVisible()) << "The box stayed open.";
      box->close();
    } else {
      QAbstractButton* button = box->button(answers.front());
      answers.pop_front();
      EXPECT_NE(button, nullptr) << messages_.back();
      // An answer that the box does not offer fails the test, and the box is then rejected so that
      // its caller can go on.
      button ? button->click() : box->reject();
    }
  } else if (window && !drivers_.empty() && std::ranges::count(driven_, window) == 0) {
    // The driver leaves the queue and the window is marked before the call, because driving may
    // run an event loop that leads back here. The same window then takes no second driver, while a
    // dialog opened from it gets the next one. Nested calls end in reverse order, so pop_back
    // removes the right window.
    const auto drive = std::move(drivers_.front());
    drivers_.pop_front();
    driven_.push_back(window);
    drive(*window);
    driven_.pop_back();
  }
}

bool WaitForWidgets(const std::function<bool()>& done) {
  return WaitUntil([&done] {
    QApplication::processEvents();
    // processEvents() can leave deleteLater() requests pending, so they are delivered here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
  });
}

void Click(const QWidget& window, int id, Qt::KeyboardModifiers modifiers) {
  QWidget& control = Control(window, id);
  ASSERT_TRUE(control.isVisible() && control.isEnabled()) << "Control " << id;
  // A check box takes clicks only on its mark and its text.
  QTest::mouseClick(&control, Qt::LeftButton, modifiers, {8, control.height() / 2});
}

QWidget* FindWindow(std::string_view title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle() == ToQt(title)) {
      return window;
    }
  }
  return nullptr;
}

void SaveScreenshot(QWidget& window, std::string_view name) {
  const std::filesystem::path folder = BuildPath("screenshots");
  // Saving does not create missing folders.
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(window.grab().save(ToQt((folder / name).string() + ".png")));
}

}  // namespace velafon::test
