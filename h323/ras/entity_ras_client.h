#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "h323/ras/protocol_ras_client.h"

namespace velafon {

/// Follows the RAS client's state, passes its protocol's events on and times re-registration.
class EntityRASClient : public Entity {
 public:
  EntityRASClient(ProtocolRASClient& protocol, RASClient& client)
      : Entity(protocol, StateFor(RASClientState::kNotInitialized),
               {EVENT_RAS_MESSAGE, EVENT_RAS_REQUEST_RESULT}),
        rasProtocol_(protocol),
        client_(client) {}

  void SetClientState(RASClientState state) { SetState(StateFor(state)); }
  /// Switching it on starts a whole interval.
  void SetTimerEnabled(bool on);

 private:
  static constexpr uint32_t kReregistrationTimer = 1;

  const StateTableEntry* GetStateTable() const override;
  bool OnAny_Message(EventPtr& event);
  bool OnAny_RequestResult(EventPtr& event);
  bool OnRegistered_Timer(EventPtr& event);

  ProtocolRASClient& rasProtocol_;
  RASClient& client_;
  bool running_ = false;
  EntityTimer timer_{*this, kReregistrationTimer};
};

}  // namespace velafon
