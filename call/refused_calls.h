#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/flood_notice.h"
#include "platform/lifetime.h"
#include "platform/message_loop.h"

namespace velafon {

/// What the log says of incoming calls refused while the phone has all the calls it takes: a line
/// for the first, and the count once the phone has room again, in place of a line for each, so
/// that a flood of calls writes two lines. The room is looked at once a second of the tick clock
/// while calls are refused, so that the count waits for no later call, and a count still open is
/// written when the notice goes with its stack. Each stack keeps one under its own log source.
class RefusedCalls {
 public:
  /// `source` is a constant that names the stack; `hasRoom` tells whether the phone would take a
  /// call now.
  RefusedCalls(std::string_view source, std::function<bool()> hasRoom);
  RefusedCalls(const RefusedCalls&) = delete;
  RefusedCalls& operator=(const RefusedCalls&) = delete;
  ~RefusedCalls();

  /// A caller hears that the phone is busy. `context` is the call's, for the line of the first.
  void Refuse(uint32_t context = 0);
  /// A call is taken: the refusals before it are counted.
  void Take() { TellEased(); }

 private:
  static constexpr uint32_t kLookMs = 1000;

  void Look();
  void TellEased();

  std::string_view source_;
  std::function<bool()> hasRoom_;
  FloodNotice refused_;
  MessageLoop::TimerId look_ = MessageLoop::kNoTimer;
  Lifetime lifetime_;
};

}  // namespace velafon
