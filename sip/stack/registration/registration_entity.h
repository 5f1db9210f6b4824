#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/entity_timer.h"

namespace velafon {

class CProtocolSIPRegistration;

/// Times the refreshes of a registration.
class CEntitySIPRegistration final : public Entity {
 public:
  explicit CEntitySIPRegistration(CProtocolSIPRegistration& registration);

  /// Refreshes early enough for a challenge and its retransmissions to fit in before the expiry.
  void ScheduleRefresh(uint32_t expirySeconds);

  /// Tries again when a registrar that refused asks, after the seconds of its Retry-After.
  void ScheduleRetry(uint32_t retryAfterSeconds);

  void StopTimer() { timer_.Stop(); }

 private:
  enum State : uint32_t { kNull = kFirstState };
  enum TimerCode : uint32_t { kRefreshTimer = 1 };

  const StateTableEntry* GetStateTable() const override;

  bool OnTimer(EventPtr& event);

  CProtocolSIPRegistration& registration_;
  EntityTimer timer_{*this, kRefreshTimer};
};

}  // namespace velafon
