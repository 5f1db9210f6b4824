/*
 * Ties a call to its media session and carries its notifications to the upper neighbour. The
 * session opens in this base constructor and is released in this destructor, so it is there before
 * a subclass's constructor body runs and until its destructor has finished.
 */
#include "call/protocol_call.h"

#include <memory>
#include <utility>

#include "media/multimedia_engine.h"

namespace velafon {

CProtocolCall::CProtocolCall(ProtocolId owner, std::string address, std::string name)
    : Protocol(std::move(name)), owner_(owner), address_(std::move(address)) {
  session_.sessionId = GetId();
  GetMultimediaEngine().OpenCallSession(GetId());
}

CProtocolCall::~CProtocolCall() {
  GetMultimediaEngine().ReleaseCallSession(GetId());
}

CProtocolCall* CProtocolCall::FindCall(ProtocolId callId) {
  return dynamic_cast<CProtocolCall*>(FindById(callId));
}

bool CProtocolCall::SetActive(bool active) {
  // If the incoming side fails, the outgoing side is not touched.
  return EnableIncomingAudio(active) && EnableOutgoingAudio(active);
}

bool CProtocolCall::SetEndReason(int32_t code, std::string_view text, std::string_view details) {
  if (session_.endReason.code != EndReason::kNone) {
    return false;
  }
  session_.endReason = {code, std::string(text), std::string(details)};
  return true;
}

void CProtocolCall::Notify(CallNotificationCode code) {
  SendUp(std::make_unique<CCallNotificationEvent>(code, GetId()));
}

void CProtocolCall::NotifyEnded() {
  // The event takes a copy of the reason, so SetEndReason has to come first.
  SendUp(std::make_unique<CCallEndedEvent>(GetId(), session_.endReason));
}

}  // namespace velafon
