/*
 * Handles the call manager's events as a state machine with a single state, whose table picks a
 * handler by event class and code. Call notifications mostly go straight to the client through
 * Forward. The end of a call also changes the phone's own records, and an incoming call is
 * rejected while the phone is closing.
 */
#include "callcontrol/entity_phone.h"

#include <utility>

#include "callcontrol/protocol_phone.h"
#include "core/protocol_tcp.h"

namespace velafon {

CEntityPhone::CEntityPhone(CProtocolPhone& phone)
    : Entity(phone, kNull, {EVENT_TCP, EVENT_CALL_NOTIFICATION}), phone_(phone) {}

const StateTableEntry* CEntityPhone::GetStateTable() const {
  static constexpr StateTableEntry kTable[] = {
      Row<&CEntityPhone::OnNull_IncomingConnection>(kNull, EVENT_TCP, TCP_EVENT_NEW_CONNECTION),
      Row<&CEntityPhone::OnNull_CallEnded>(kNull, EVENT_CALL_NOTIFICATION, kCallEnded),
      Row<&CEntityPhone::OnNull_CallUpdated>(kNull, EVENT_CALL_NOTIFICATION, kCallUpdated),
      Row<&CEntityPhone::OnNull_CallAccepted>(kNull, EVENT_CALL_NOTIFICATION, kCallAccepted),
      Row<&CEntityPhone::OnNull_CallDestroyed>(kNull, EVENT_CALL_NOTIFICATION, kCallDestroyed),
      Row<&CEntityPhone::OnNull_IncomingCall>(kNull, EVENT_CALL_NOTIFICATION, kIncomingCall),
      Row<&CEntityPhone::OnNull_CallNotify261>(kNull, EVENT_CALL_NOTIFICATION, kCallNotify261),
      Row<&CEntityPhone::OnNull_CallNotify262>(kNull, EVENT_CALL_NOTIFICATION, kCallNotify262),
      Row<&CEntityPhone::OnNull_LogOffTimeout>(kNull, EVENT_TIMER, kLogOffTimer),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool CEntityPhone::OnNull_IncomingConnection(EventPtr& event) {
  // The connection is moved out of the event, so nothing may use it through the event afterwards.
  phone_.AcceptConnection(std::move(event->As<TCPNewConnectionEvent>().connection));
  return true;
}

bool CEntityPhone::OnNull_CallEnded(EventPtr& event) {
  const auto& ended = event->As<CCallEndedEvent>();
  // The id leaves the phone's list before the client hears of the end, while the call object is
  // unlinked and marked dead only after the client's callback has returned.
  phone_.RemoveCallId(ended.callId);
  if (IPhoneClient* client = phone_.GetClient()) {
    client->OnCallEnded(ended.callId, ended.reason);
  }
  // Looked up by id after the callback, since the call object may be gone by then.
  if (CProtocolCall* call = CProtocolPhone::FindCall(ended.callId)) {
    call->Unlink(/*up=*/true, /*down=*/false);
    call->MarkDead();
  }
  return true;
}

bool CEntityPhone::OnNull_CallUpdated(EventPtr& event) {
  return Forward(*event, &IPhoneClient::OnCallUpdated);
}

bool CEntityPhone::OnNull_CallAccepted(EventPtr& event) {
  return Forward(*event, &IPhoneClient::OnCallAccepted);
}

bool CEntityPhone::OnNull_CallDestroyed(EventPtr& event) {
  return Forward(*event, &IPhoneClient::OnCallDestroyed);
}

bool CEntityPhone::OnNull_IncomingCall(EventPtr& event) {
  // While closing, a new call is turned away without the client hearing of it.
  if (phone_.IsClosing()) {
    phone_.Reject(event->As<CCallNotificationEvent>().callId);
    return true;
  }
  return Forward(*event, &IPhoneClient::OnIncomingCall);
}

bool CEntityPhone::OnNull_CallNotify261(EventPtr& event) {
  return Forward(*event, &IPhoneClient::OnCallNotify261);
}

bool CEntityPhone::OnNull_CallNotify262(EventPtr& event) {
  return Forward(*event, &IPhoneClient::OnCallNotify262);
}

bool CEntityPhone::OnNull_LogOffTimeout(EventPtr& /*event*/) {
  phone_.CheckExitReady();
  return true;
}

// Takes the client's method as a member pointer, so that the plain notifications share one path.
// Without a client the event is dropped, and the result is still true.
bool CEntityPhone::Forward(const Event& event, void (IPhoneClient::*operation)(ProtocolId)) const {
  if (IPhoneClient* client = phone_.GetClient()) {
    (client->*operation)(event.As<CCallNotificationEvent>().callId);
  }
  return true;
}

}  // namespace velafon
