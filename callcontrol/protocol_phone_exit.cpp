// CProtocolPhone: the exit. The calls, the proxy and the directory are left side by side. The
// gatekeeper is left after the calls, which need the registration to disengage.

#include <utility>
#include <vector>

#include "callcontrol/entity_phone.h"
#include "callcontrol/gatekeeper_services.h"
#include "callcontrol/protocol_phone.h"
#include "sip/stack/sip_registration.h"

namespace velafon {

void CProtocolPhone::PrepareExit() {
  if (closing_) {
    return;
  }
  if (ILSRegistrationController* directory = FindSubsystem(kILSRegistrationControllerName)) {
    // Logging off is started before the calls end, so that it can run beside them; the listener
    // and the timer let CheckExitReady learn how it went.
    directory->Unregister();
    directory->AddListener(this);
    entity_.StartLogOffTimer();
  }
  // Must be set before HangupAll, because ContinueExit unregisters from the gatekeeper only while
  // closing_ is true.
  closing_ = true;
  HangupAll();
  if (ISIPRegistration* registration = GetSIPRegistration()) {
    registration->OnExit();
  }
  CheckExitReady();
}

void CProtocolPhone::PrepareExitNow() {
  PurgeCallIds();
  // Uses a copy and looks each call up again, since HangupNow may change the list.
  for (const ProtocolId id : std::vector(callIds_)) {
    if (CProtocolCall* call = FindCall(id)) {
      call->HangupNow();
    }
  }
  PrepareExit();
}

void CProtocolPhone::ContinueExit() {
  if (client_) {
    client_->OnAllCallsEnded();
  }
  if (closing_ && gatekeeper_ && !gatekeeper_->IsFinished()) {
    // If the request to unregister cannot be made, the gatekeeper may never count as finished, so
    // the flag lets CheckExitReady stop waiting for it.
    cannotUnregister_ = !Unregister();
  }
  CheckExitReady();
}

void CProtocolPhone::CheckExitReady() {
  const ISIPRegistration* proxy = GetSIPRegistration();
  const bool ready = closing_ && callIds_.empty() && (!proxy || proxy->IsFinished()) &&
                     (!gatekeeper_ || gatekeeper_->IsFinished() || cannotUnregister_) &&
                     IsLoggedOff();
  // The exchange is reached only when everything is ready, and its old value lets OnReadyToExit
  // through just once.
  if (ready && !std::exchange(readyToExit_, true) && client_) {
    client_->OnReadyToExit();
  }
}

// A directory that does not answer holds up the exit only while the log-off timer runs.
bool CProtocolPhone::IsLoggedOff() const {
  const ILSRegistrationController* directory = FindSubsystem(kILSRegistrationControllerName);
  return !directory || directory->GetState() != ILSRegistrationState::kUnregistering ||
         !entity_.IsLogOffTimerRunning();
}

void CProtocolPhone::OnILSRegistrationEvent(const ILSRegistrationEvent& /*event*/,
                                            ILSRegistrationController& /*controller*/) {
  CheckExitReady();
}

}  // namespace velafon
