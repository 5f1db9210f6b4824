#pragma once

#include <functional>

#include <QtGlobal>

namespace velafon {

/// Qt ends the process with exit() when its connection to the X server breaks, from deep inside
/// its event loop. The static objects that exit() destroys are then still used by what is on the
/// stack, so while this lives a function that does the exit's work runs instead, and the process
/// ends at once after it, with Qt's status; nothing more is destroyed. There is one at a time.
class DisplayLoss {
 public:
  using Handler = std::function<void()>;

  explicit DisplayLoss(Handler onLoss);
  ~DisplayLoss();
  DisplayLoss(const DisplayLoss&) = delete;
  DisplayLoss& operator=(const DisplayLoss&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace velafon
