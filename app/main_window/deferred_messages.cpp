#include "app/main_window/deferred_messages.h"

#include <algorithm>
#include <utility>

#include <QApplication>

#include "platform/message_loop.h"

namespace velafon {
namespace {

constexpr size_t kMaxWaiting = 32;

}  // namespace

void DeferredMessages::Post(DeferredMessageBox message) {
  if (messages_.size() >= kMaxWaiting || std::ranges::count(messages_, message) != 0) {
    return;
  }
  messages_.push_back(std::move(message));
  if (messages_.size() == 1) {
    PostNext();
  }
}

void DeferredMessages::PostNext() {
  MessageLoop::Current().Post(lifetime_.Guard([this] { OnDeferredMessageBox(); }));
}

void DeferredMessages::OnDeferredMessageBox() {
  const DeferredMessageBox& message = messages_.front();
  QWidget* modal = QApplication::activeModalWidget();
  ShowMessageBox(
      message.text,
      {.icon = message.icon, .caption = message.caption, .parent = modal ? modal : &window_});
  messages_.pop_front();
  if (!messages_.empty()) {
    PostNext();
  }
}

}  // namespace velafon
