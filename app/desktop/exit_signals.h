#pragma once

#include <functional>

#include <QSocketNotifier>

#include "platform/descriptor.h"

namespace velafon {

/// While it lives, SIGTERM and SIGINT call a function on the message loop instead of ending the
/// program. There is one at a time.
class ExitSignals {
 public:
  explicit ExitSignals(std::function<void()> onSignal);
  ~ExitSignals();

 private:
  Descriptor raised_;
  QSocketNotifier notifier_;
};

}  // namespace velafon
