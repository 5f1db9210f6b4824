/*
 * Checks the Qt message loop, the message box and the built-in sounds. The loop tests collect
 * letters in a string, so that its final value shows both which callbacks ran and in what order.
 * The message box tests post a task first, which then runs while the box is open and waiting.
 */
#include <thread>

#include <gmock/gmock.h>

#include "app/desktop/message_box.h"
#include "app/desktop/qt_message_loop.h"
#include "app/resources/sounds.h"
#include "platform/sdl_sound.h"
#include "tests/app/support/widgets.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

class Desktop : public testing::Test, public Widgets {
 protected:
  QtMessageLoop loop;
};

TEST_F(Desktop, TasksRunInOrderAndTimersOnceUnlessKilled) {
  std::string ran;
  const MessageLoop::TimerId killed = loop.SetTimer(1, [&] { ran += "killed"; });
  const MessageLoop::TimerId fired = loop.SetTimer(1, [&] { ran += "t"; });
  loop.KillTimer(killed);
  // Had the killed timer fired first, the text could never equal "t" and the wait would fail.
  ASSERT_TRUE(WaitForWidgets([&] { return ran == "t"; }));

  // The new timer gets the number that Qt had given to the old one.
  loop.SetTimer(20, [&] { loop.Post([&] { ran += "u"; }); });
  // Killing a timer that has already fired must not stop the new one, or "u" would never come.
  loop.KillTimer(fired);
  loop.Post([&] { ran += "a"; });
  // Joining before going on makes sure that "b" is queued after "a".
  std::jthread([&] { loop.Post([&] { ran += "b"; }); }).join();
  ASSERT_TRUE(WaitForWidgets([&] { return ran.ends_with("u"); }));
  EXPECT_EQ(ran, "tabu");
}

TEST_F(Desktop, MessageBoxShowsPlainTextWhileTheLoopRunsOn) {
  // Starts as a value other than the expected one, so the check fails if the posted task never
  // ran.
  Qt::TextFormat format = Qt::AutoText;
  loop.Post([&] {
    format = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->textFormat();
  });
  answers = {QMessageBox::No};
  EXPECT_EQ(ShowMessageBox("<b>Eve</b>", {.buttons = MessageButtons::kYesNo}), Answer::kNo);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(ShowMessageBox("Sure?", {.buttons = MessageButtons::kYesNoCancel}), Answer::kCancel);
  EXPECT_THAT(TakeMessages(), ElementsAre("<b>Eve</b>", "Sure?"));
}

TEST_F(Desktop, MessageBoxSurvivesTheEndOfItsParent) {
  auto parent = std::make_unique<QWidget>();
  // Runs inside the box's own loop, so the parent dies while the box is open; the answer is then
  // Cancel, though only Yes and No were offered.
  loop.Post([&] { parent.reset(); });
  EXPECT_EQ(ShowMessageBox("Sure?", {.buttons = MessageButtons::kYesNo, .parent = parent.get()}),
            Answer::kCancel);
}

TEST(Sounds, AreWavFiles) {
  EXPECT_TRUE(DecodeWav(GetRingSound()));
  EXPECT_TRUE(DecodeWav(GetClickSound()));
}

}  // namespace
}  // namespace velafon::test
