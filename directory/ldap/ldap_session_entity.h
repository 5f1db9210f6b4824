#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "directory/ldap/ldap_session.h"

namespace velafon {

/// What a session posts to itself, to be acted on when its listeners have had their turn.
struct LDAPSessionEvent : Event {
  enum Command : uint32_t { kClose = 1, kBind = 2, kBindFailed = 3, kBindSucceeded = 4 };

  explicit LDAPSessionEvent(Command command) : Event(EVENT_LDAP_SESSION, command) {}
};

/// Decides the bind request by its first response and tells the session.
class LDAPBindResponseListener : public LDAPRequestListener {
 public:
  explicit LDAPBindResponseListener(LDAPSession& session) : session_(session) {}

  void OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) override;

 private:
  LDAPSession& session_;
};

/// Keeps a session's state and reacts to its connection, its server and its own commands.
class LDAPSessionEntity : public Entity {
 public:
  explicit LDAPSessionEntity(LDAPSession& session)
      : Entity(session, kFirstState, {EVENT_LDAP_MESSAGE, EVENT_LDAP_SESSION, EVENT_TCP}),
        session_(session),
        bindListener_(session) {}

  LDAPSession::State GetSessionState() const { return ModelledState<LDAPSession::State>(); }
  void SetSessionState(LDAPSession::State state) { SetState(StateFor(state)); }
  void AwaitBindResponse(LDAPRequest& request) { request.AddListener(&bindListener_); }
  /// A server that drops the connection attempt has as long to take it as it has to answer a
  /// request; otherwise only the system's time-out, minutes later, would end the wait.
  void StartConnectTimer() { connectTimer_.Start(kLDAPResponseTimeoutMs); }

 private:
  static constexpr uint32_t kConnectTimer = 1;

  const StateTableEntry* GetStateTable() const override;
  bool OnAny_Message(EventPtr& event);
  bool OnConnecting_ConnectResult(EventPtr& event);
  bool OnConnecting_Timeout(EventPtr& event);
  bool OnConnected_Bind(EventPtr& event);
  bool OnBinding_BindSucceeded(EventPtr& event);
  bool OnBinding_BindFailed(EventPtr& event);
  bool OnAny_ConnectionError(EventPtr& event);
  bool OnAny_Close(EventPtr& event);

  LDAPSession& session_;
  LDAPBindResponseListener bindListener_;
  EntityTimer connectTimer_{*this, kConnectTimer};
};

void PostCommand(LDAPSession& session, LDAPSessionEvent::Command command);

}  // namespace velafon
