#pragma once

#include <cstdint>

#include "call/phone_client.h"
#include "core/entity.h"
#include "core/entity_timer.h"

namespace velafon {

class CProtocolPhone;

/// The call manager's one entity. It turns a new signalling connection into an incoming H.323 call
/// and passes what the calls say on to the client.
class CEntityPhone : public Entity {
 public:
  explicit CEntityPhone(CProtocolPhone& phone);

  /// How long an exit waits for the directory, whose requests have no timeout of their own.
  static constexpr uint32_t kLogOffTimeoutMs = 3000;

  void StartLogOffTimer() { logOffTimer_.Start(kLogOffTimeoutMs); }
  bool IsLogOffTimerRunning() const { return logOffTimer_.IsRunning(); }

 private:
  enum State : uint32_t { kNull = kFirstState };
  enum TimerCode : uint32_t { kLogOffTimer = 1 };

  const StateTableEntry* GetStateTable() const override;
  bool OnNull_IncomingConnection(EventPtr& event);
  bool OnNull_CallEnded(EventPtr& event);
  bool OnNull_CallUpdated(EventPtr& event);
  bool OnNull_CallAccepted(EventPtr& event);
  bool OnNull_CallDestroyed(EventPtr& event);
  bool OnNull_IncomingCall(EventPtr& event);
  bool OnNull_CallNotify261(EventPtr& event);
  bool OnNull_CallNotify262(EventPtr& event);
  bool OnNull_LogOffTimeout(EventPtr& event);
  bool Forward(const Event& event, void (IPhoneClient::*operation)(ProtocolId)) const;

  CProtocolPhone& phone_;
  EntityTimer logOffTimer_{*this, kLogOffTimer};
};

}  // namespace velafon
