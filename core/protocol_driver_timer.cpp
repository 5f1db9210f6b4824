#include "core/protocol_driver_timer.h"

namespace velafon {

ProtocolDriverTimer::~ProtocolDriverTimer() {
  Stop();
  DetachAll();
}

void ProtocolDriverTimer::Start() {
  loop_ = &MessageLoop::Current();
  ForceWake();
}

void ProtocolDriverTimer::RequestTick() {
  if (MessageLoop* loop = loop_) {
    loop->Post(lifetime_.Guard([this] {
      if (loop_) {
        Tick();
      }
    }));
  }
}

}  // namespace velafon
