#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "directory/ldap/ldap_request.h"

namespace velafon {

/// What a request posts to itself, to be acted on when its listeners have had their turn.
struct LDAPRequestResultEvent : Event {
  enum Result : uint32_t { kAnswered = 1, kTimedOut = 2 };

  explicit LDAPRequestResultEvent(Result result) : Event(EVENT_LDAP_REQUEST_RESULT, result) {}
};

/// Keeps a request's state and its response timer.
class LDAPRequestEntity : public Entity {
 public:
  explicit LDAPRequestEntity(LDAPRequest& request)
      : Entity(request, kFirstState, {EVENT_LDAP_REQUEST_RESULT}), request_(request) {}

  LDAPRequest::State GetRequestState() const { return ModelledState<LDAPRequest::State>(); }
  void SetRequestState(LDAPRequest::State state) { SetState(StateFor(state)); }
  /// A running wait starts again from now.
  void StartTimer(uint32_t timeoutMs) { timer_.Start(timeoutMs); }

 private:
  static constexpr uint32_t kResponseTimer = 1;

  const StateTableEntry* GetStateTable() const override;
  bool OnAwaitingResponse_Timeout(EventPtr& event);
  bool OnAny_Answered(EventPtr& event);
  bool OnAny_TimedOut(EventPtr& event);

  LDAPRequest& request_;
  EntityTimer timer_{*this, kResponseTimer};
};

}  // namespace velafon
