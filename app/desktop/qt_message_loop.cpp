#include "app/desktop/qt_message_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QCoreApplication>

namespace velafon {

QtMessageLoop::~QtMessageLoop() {
  while (!timers_.empty()) {
    TakeTimer(timers_.begin()->first);
  }
  QCoreApplication::removePostedEvents(this);
}

void QtMessageLoop::Post(Task task) {
  QMetaObject::invokeMethod(static_cast<QObject*>(this), std::move(task), Qt::QueuedConnection);
}

MessageLoop::TimerId QtMessageLoop::SetTimer(uint32_t milliseconds, Task task) {
  constexpr uint32_t kLongest = std::numeric_limits<int>::max();
  const int qtId = startTimer(static_cast<int>(std::min(milliseconds, kLongest)), Qt::PreciseTimer);
  timers_.emplace(++lastTimerId_, PendingTimer{qtId, std::move(task)});
  return lastTimerId_;
}

void QtMessageLoop::KillTimer(TimerId timer) {
  TakeTimer(timer);
}

void QtMessageLoop::timerEvent(QTimerEvent* event) {
  const auto due = std::ranges::find(timers_, event->timerId(),
                                     [](const auto& entry) { return entry.second.qtId; });
  if (due != timers_.end()) {
    TakeTimer(due->first)();
  }
}

MessageLoop::Task QtMessageLoop::TakeTimer(TimerId timer) {
  const auto entry = timers_.extract(timer);
  if (!entry) {
    return {};
  }
  killTimer(entry.mapped().qtId);
  return std::move(entry.mapped().task);
}

}  // namespace velafon
