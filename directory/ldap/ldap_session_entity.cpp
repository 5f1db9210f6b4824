/*
 * Drives the session by a state table: messages, TCP events, the connect timer and posted commands
 * each lead to a handler that calls back into the session. A successful connection can post a
 * bind, and the bind's outcome comes back as another command. Changes of state thus follow from
 * events, with the session's own methods doing the work.
 */
#include "directory/ldap/ldap_session_entity.h"

#include <memory>

#include "core/tcp_event.h"
#include "directory/ldap/ldap_message_codec.h"

namespace velafon {

using enum LDAPSession::State;
using enum LDAPSessionEvent::Command;

void PostCommand(LDAPSession& session, LDAPSessionEvent::Command command) {
  session.PostFromAbove(std::make_unique<LDAPSessionEvent>(command));
}

void LDAPBindResponseListener::OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) {
  if (code != LDAP_REQUEST_EVENT_RESPONSE && code != LDAP_REQUEST_EVENT_CLOSED &&
      code != LDAP_REQUEST_EVENT_TIMED_OUT) {
    return;
  }
  // Removed before the outcome is posted, since a later closed event would otherwise post a second
  // one.
  request.RemoveListener(this);
  const ASN1View response = request.GetLastResponse()["protocolOp"]["bindResponse"];
  if (response["resultCode"].GetInteger() == kLDAPSuccess) {
    PostCommand(session_, kBindSucceeded);
    request.Confirmed();
    return;
  }
  PostCommand(session_, kBindFailed);
  // After a time-out or a close there may be no bindResponse, and then nothing is rejected.
  if (response) {
    request.Rejected();
  }
}

const StateTableEntry* LDAPSessionEntity::GetStateTable() const {
  using Self = LDAPSessionEntity;
  // The bind results have rows for the binding state alone, so one that arrives after Unbind has
  // set kClosed changes nothing.
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnAny_Message>(kAny, EVENT_LDAP_MESSAGE),
      Row<&Self::OnConnecting_ConnectResult>(StateFor(kConnecting), EVENT_TCP,
                                             TCP_EVENT_CONNECT_RESULT),
      Row<&Self::OnConnecting_Timeout>(StateFor(kConnecting), EVENT_TIMER, kConnectTimer),
      Row<&Self::OnConnected_Bind>(StateFor(kConnected), EVENT_LDAP_SESSION, kBind),
      Row<&Self::OnBinding_BindSucceeded>(StateFor(kBinding), EVENT_LDAP_SESSION, kBindSucceeded),
      Row<&Self::OnBinding_BindFailed>(StateFor(kBinding), EVENT_LDAP_SESSION, kBindFailed),
      Row<&Self::OnAny_ConnectionError>(kAny, EVENT_TCP, TCP_EVENT_ERROR),
      Row<&Self::OnAny_Close>(kAny, EVENT_LDAP_SESSION, kClose),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool LDAPSessionEntity::OnAny_Message(EventPtr& event) {
  session_.Route(event->As<LDAPMessageEvent>());
  return true;
}

bool LDAPSessionEntity::OnConnecting_ConnectResult(EventPtr& event) {
  // Stopped for success and failure alike, as the wait is over in both cases.
  connectTimer_.Stop();
  if (!event->As<TCPConnectResultEvent>().success) {
    session_.Disconnect(LDAP_SESSION_EVENT_CONNECT_FAILED);
    return true;
  }
  session_.Enter(kConnected, LDAP_SESSION_EVENT_CONNECTED);
  // Without a name the session stays connected until somebody calls Bind.
  if (session_.GetParameters().distinguishedName) {
    PostCommand(session_, kBind);
  }
  return true;
}

bool LDAPSessionEntity::OnConnecting_Timeout(EventPtr& /*event*/) {
  session_.Disconnect(LDAP_SESSION_EVENT_CONNECT_FAILED);
  return true;
}

bool LDAPSessionEntity::OnConnected_Bind(EventPtr& /*event*/) {
  // Nobody is there to see the result, and those who wait for the session would wait for ever.
  if (!session_.Bind()) {
    session_.Disconnect(LDAP_SESSION_EVENT_BIND_FAILED);
  }
  return true;
}

bool LDAPSessionEntity::OnBinding_BindSucceeded(EventPtr& /*event*/) {
  session_.Enter(kOperational, LDAP_SESSION_EVENT_OPERATIONAL);
  return true;
}

bool LDAPSessionEntity::OnBinding_BindFailed(EventPtr& /*event*/) {
  session_.Disconnect(LDAP_SESSION_EVENT_BIND_FAILED);
  return true;
}

bool LDAPSessionEntity::OnAny_ConnectionError(EventPtr& /*event*/) {
  // The state tells whether the connection was ever made. Disconnect ignores the error if the
  // session has already disconnected or closed.
  session_.Disconnect(GetSessionState() == kConnecting ? LDAP_SESSION_EVENT_CONNECT_FAILED
                                                       : LDAP_SESSION_EVENT_CONNECTION_LOST);
  return true;
}

bool LDAPSessionEntity::OnAny_Close(EventPtr& /*event*/) {
  // After Disconnect or Unbind the state is past operational, so this call goes on to
  // FinishClosing.
  session_.Close();
  return true;
}

}  // namespace velafon
