#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>

namespace velafon::test {

/// Keeps Qt from taking a tip down on its own some seconds after it showed, so that a test sees
/// whether the program took it down however slowly the machine runs. The short fade that follows
/// a request to hide it still runs.
class LastingTips : public QObject {
 public:
  LastingTips() { QCoreApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Qt takes a tip down some seconds after it showed, and 300 ms after it was asked to.
    constexpr int kShortestLifeMs = 1000;
    if (event->type() != QEvent::Timer || !object->inherits("QTipLabel")) {
      return false;
    }
    const int id = static_cast<QTimerEvent*>(event)->timerId();
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
      if (timer.timerId == id) {
        return timer.interval >= kShortestLifeMs;
      }
    }
    return false;
  }
};

}  // namespace velafon::test
