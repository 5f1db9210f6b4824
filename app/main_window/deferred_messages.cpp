/*
 * Keeps a queue of message boxes and shows them one after another, each from its own turn of the
 * message loop.
 */
#include "app/main_window/deferred_messages.h"

#include <algorithm>
#include <utility>

#include <QApplication>

#include "app/desktop/asking_window.h"
#include "platform/message_loop.h"

namespace velafon {
namespace {

// Counts the message on show too; further ones are dropped.
constexpr size_t kMaxWaiting = 32;

}  // namespace

void DeferredMessages::Post(DeferredMessageBox message) {
  if (messages_.size() >= kMaxWaiting ||
      std::ranges::count(messages_, message, &Waiting::message) != 0) {
    return;
  }
  messages_.push_back({std::move(message), AskingWindow::Current()});
  // Only a message that finds the queue empty starts the chain. Later ones are reached when the
  // box before them closes.
  if (messages_.size() == 1) {
    PostNext();
  }
}

void DeferredMessages::PostNext() {
  MessageLoop::Current().Post(lifetime_.Guard([this] { OnDeferredMessageBox(); }));
}

void DeferredMessages::OnDeferredMessageBox() {
  const auto& [message, asker] = messages_.front();
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) {
    // A box over a window that is minimised would be minimised with it, and keep those after it
    // waiting.
    parent = asker && asker->isVisible() && !asker->isMinimized() ? asker.data() : &window_;
  }
  ShowMessageBox(message.text,
                 {.icon = message.icon, .caption = message.caption, .parent = parent});
  // Removed only now, so that while the box stood Post could recognise a repeat and did not start
  // a second box.
  messages_.pop_front();
  if (!messages_.empty()) {
    PostNext();
  }
}

}  // namespace velafon
