/*
 * Reacts to the timer and result events of an LDAP request through a state table. An expired wait
 * turns the request to kTimedOut, and the result event posted after an answer closes it.
 */
#include "directory/ldap/ldap_request_entity.h"

#include <memory>

namespace velafon {

const StateTableEntry* LDAPRequestEntity::GetStateTable() const {
  using Self = LDAPRequestEntity;
  using Result = LDAPRequestResultEvent;
  // The result rows accept any state, because the request has already left kAwaitingResponse when
  // their event is posted.
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnAwaitingResponse_Timeout>(StateFor(LDAPRequest::State::kAwaitingResponse),
                                             EVENT_TIMER, kResponseTimer),
      Row<&Self::OnAny_Answered>(kAny, EVENT_LDAP_REQUEST_RESULT, Result::kAnswered),
      Row<&Self::OnAny_TimedOut>(kAny, EVENT_LDAP_REQUEST_RESULT, Result::kTimedOut),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool LDAPRequestEntity::OnAwaitingResponse_Timeout(EventPtr& /*event*/) {
  // An expiry that was already queued when an answer started the wait again is stale.
  if (timer_.IsRunning()) {
    return true;
  }
  request_.Enter(LDAPRequest::State::kTimedOut, LDAP_REQUEST_EVENT_TIMED_OUT);
  request_.PostFromAbove(
      std::make_unique<LDAPRequestResultEvent>(LDAPRequestResultEvent::kTimedOut));
  return true;
}

bool LDAPRequestEntity::OnAny_Answered(EventPtr& /*event*/) {
  request_.Close();
  return true;
}

bool LDAPRequestEntity::OnAny_TimedOut(EventPtr& /*event*/) {
  // Abandon changes no state, so the request stays in kTimedOut until Close is called.
  request_.Abandon();
  return true;
}

}  // namespace velafon
