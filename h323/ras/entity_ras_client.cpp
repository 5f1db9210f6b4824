#include "h323/ras/entity_ras_client.h"

#include "core/timeouts.h"
#include "h323/ras/ras_client_request_handler.h"

namespace velafon {

const StateTableEntry* EntityRASClient::GetStateTable() const {
  using Self = EntityRASClient;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnAny_Message>(kAny, EVENT_RAS_MESSAGE),
      Row<&Self::OnAny_RequestResult>(kAny, EVENT_RAS_REQUEST_RESULT),
      Row<&Self::OnRegistered_Timer>(StateFor(RASClientState::kRegistered), EVENT_TIMER,
                                     kReregistrationTimer),
      MakeStateTableEnd(),
  };
  return kTable;
}

void EntityRASClient::SetTimerEnabled(bool on) {
  running_ = on;
  if (on) {
    timer_.Start(SecondsToTimeout(client_.GetReregistrationInterval()));
  } else {
    timer_.Stop();
  }
}

bool EntityRASClient::OnAny_Message(EventPtr& event) {
  rasProtocol_.RouteRASMessage(TakeAs<RASMessageEvent>(event));
  return true;
}

bool EntityRASClient::OnAny_RequestResult(EventPtr& event) {
  client_.OnRegistrationRequestEvent(event->As<RASRequestResultEvent>());
  return true;
}

bool EntityRASClient::OnRegistered_Timer(EventPtr& /*event*/) {
  rasProtocol_.OnReregistrationTimer();
  SetTimerEnabled(running_);
  return true;
}

}  // namespace velafon
