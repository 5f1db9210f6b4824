/*
 * Checks one call's admission request, builds the RAS message for it and sends it, or tells the
 * call that none can be sent.
 */
#include "callcontrol/queued_admission.h"

#include <memory>

#include "h323/ras/ras_result_handler.h"

namespace velafon {

bool CQueuedAdmission::IsValid() const {
  // The call is looked up first because record_ belongs to it and may be read only while it
  // exists. An outgoing call also needs a destination.
  return Protocol::FindById(callId_) && (destination_ || !record_->IsOutgoing());
}

bool CQueuedAdmission::Send(RASClient& client) const {
  if (!IsValid()) {
    return false;
  }
  RASRequest* request = client.CreateRASRequest(record_->IsOutgoing() ? "ARQ" : "ARQ-answer");
  if (!request) {
    return false;
  }
  if (record_->IsOutgoing() && !destination_->FillDestination(request->GetBody())) {
    // A request that will not be sent must be closed here, since no handler has taken it over.
    request->Close();
    return false;
  }
  return SendCallRequest(*request, callId_, *record_, kRASAdmission);
}

void CQueuedAdmission::Fail() const {
  if (IsValid()) {
    Protocol::FindById(callId_)->PostFromAbove(
        std::make_unique<RASResultEvent>(kRASAdmissionUnavailable));
  }
}

bool SendCallRequest(RASRequest& request, ProtocolId callId, const CallAdmissionRecord& record,
                     RASResultBase base) {
  request.GetBody()["callReferenceValue"] = record.GetFlaggedCallReference();
  request.GetBody()["conferenceID"] = record.GetConferenceIdentifier();
  if (!request.Send()) {
    request.Close();
    return false;
  }
  // Attached only after a successful Send, so a failed request leaves no handler behind.
  RASResultHandler::Attach(request, callId, base);
  return true;
}

}  // namespace velafon
