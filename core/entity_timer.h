#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/event.h"
#include "core/timer.h"
#include "platform/ref.h"

namespace velafon {

/// The expiry of an EntityTimer; its code is the timer's.
struct EntityTimerEvent : Event {
  EntityTimerEvent(const Entity& entity, Code code) : Event(EVENT_TIMER, code), target(&entity) {}

  const Entity* target;
};

/// A member of an entity that turns a timeout into an event for the entity's state table:
/// `EntityTimer timerA_{*this, kTimerA};`
class EntityTimer : private TimerListener {
 public:
  EntityTimer(Entity& entity, Code code) : entity_(entity), code_(code) {}
  EntityTimer(const EntityTimer&) = delete;
  EntityTimer& operator=(const EntityTimer&) = delete;
  ~EntityTimer() override { ReleaseTimer(); }

  /// A running timer starts again from now. Fails without a timer manager, and for a timeout that
  /// the manager refuses.
  bool Start(uint32_t timeoutMs);
  /// An expiry that is already in the protocol's queue stays there.
  void Stop();
  bool IsRunning() const;

 private:
  bool CreateTimer(uint32_t timeoutMs);
  void ReleaseTimer();
  void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) override;

  Entity& entity_;
  Code code_;
  Ref<Timer> timer_;
};

}  // namespace velafon
