#pragma once

#include <cstdint>

#include "core/flood_notice.h"
#include "platform/lifetime.h"
#include "platform/message_loop.h"

namespace velafon {

/// Bounds what the connections that peers open to one port write to the log. Beyond a few new
/// ones a second, as while peers churn connections, the lines of those that come are left out:
/// one line says so, and one more, once some seconds in a row have each brought few or when the
/// port closes, says how many were.
class ConnectionLogBound {
 public:
  /// New connections a second whose lines are written: more than callers, a proxy and a
  /// gatekeeper open at once.
  static constexpr uint32_t kLoggedPerSecond = 20;

  explicit ConnectionLogBound(uint32_t port) : port_(port) {}
  ConnectionLogBound(const ConnectionLogBound&) = delete;
  ConnectionLogBound& operator=(const ConnectionLogBound&) = delete;
  ~ConnectionLogBound();

  /// For each connection accepted: whether its lines are to be written.
  bool Admit();

 private:
  static constexpr uint32_t kSecondMs = 1000;
  /// Peers refused by a full backlog come back a second or more later, so a churn has quiet
  /// seconds; it has eased only once this many in a row have brought few.
  static constexpr uint32_t kQuietSecondsToEase = 5;

  /// At the end of each second of a churn: whether it has eased.
  void Judge();
  void TellEased();

  uint32_t port_;
  uint32_t secondStart_ = 0;
  uint32_t inSecond_ = 0;
  uint32_t sinceJudged_ = 0;
  uint32_t quietSeconds_ = 0;
  FloodNotice churn_;
  MessageLoop::TimerId judge_ = MessageLoop::kNoTimer;
  Lifetime lifetime_;
};

}  // namespace velafon
