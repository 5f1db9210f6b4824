#pragma once

#include <atomic>

#include "core/protocol_driver.h"
#include "platform/lifetime.h"
#include "platform/message_loop.h"

namespace velafon {

/// The driver whose wake-ups are posted to the message loop. It costs nothing while idle.
class ProtocolDriverTimer : public ProtocolDriver {
 public:
  ProtocolDriverTimer() = default;
  ~ProtocolDriverTimer() override;

  /// Protocols may be attached earlier, but run only between Start and Stop.
  void Start();
  void Stop() { loop_ = nullptr; }

 private:
  void RequestTick() override;
  bool IsRunning() const override { return loop_ != nullptr; }

  std::atomic<MessageLoop*> loop_ = nullptr;
  Lifetime lifetime_;
};

}  // namespace velafon
