#pragma once

#include <map>

#include <QObject>

#include "platform/message_loop.h"

namespace velafon {

/// The message loop on Qt's event loop. It also runs while a modal dialog is open.
class QtMessageLoop final : public MessageLoop, private QObject {
 public:
  QtMessageLoop() = default;
  ~QtMessageLoop() override;

  void Post(Task task) override;
  TimerId SetTimer(uint32_t milliseconds, Task task) override;
  void KillTimer(TimerId timer) override;

 private:
  /// Qt reuses its timers' numbers, so they cannot serve as ours.
  struct PendingTimer {
    int qtId;
    Task task;
  };

  void timerEvent(QTimerEvent* event) override;
  Task TakeTimer(TimerId timer);

  std::map<TimerId, PendingTimer> timers_;
  TimerId lastTimerId_ = kNoTimer;
};

}  // namespace velafon
