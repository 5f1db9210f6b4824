// How the RAS client builds requests, and follows those that change the registration.

#include <algorithm>
#include <utility>

#include "core/format.h"
#include "h323/alias_address.h"
#include "h323/char_codes.h"
#include "h323/ras/protocol_ras_client.h"
#include "h323/ras/ras_client.h"
#include "h323/ras/ras_client_request_handler.h"
#include "h323/ras/ras_request_kind.h"

namespace velafon {
namespace {

using Report = RASRequestEventType;

bool IsFailure(Report outcome) {
  return outcome == Report::kTimedOut || outcome == Report::kRejected;
}

}  // namespace

RASRequest* RASClient::CreateRASRequest(std::string_view name) {
  const RASRequestKind* kind = RASRequestKind::Find(name);
  if (!kind) {
    Fail(kUnknownRequestName, Format("operation CreateRASRequest, request name \"%s\"", name));
    return nullptr;
  }
  if (const Error error = CheckRequest(*kind); error != kNoError) {
    Fail(error, Format("operation CreateRASRequest( %s )", name));
    return nullptr;
  }
  RASRequest* request = requests_.CreateRequest(std::string(kind->protocolName));
  if (!request) {
    return nullptr;
  }
  const uint32_t seqNum = request->GetRequestSeqNum();
  kind->fill(request->GetMessage()[kind->alternative], *this);
  request->SetRequestSeqNum(seqNum);
  request->SetDestinationAddress(gatekeeper_);
  request->SetTimeout(kind->timeoutMs);
  request->SetMaxTransmissions(kind->transmissions);
  if (kind->procedure != RASProcedure::kNone) {
    BeginProcedure(*kind, *request);
  }
  return request;
}

RASClient::Error RASClient::CheckRequest(const RASRequestKind& kind) const {
  if (!kind.requiredState) {
    // Before the client is initialised, it is the request manager that refuses.
    const bool initialized = state_ != RASClientState::kNotInitialized;
    return initialized && rasAddresses_.empty() ? kNoRASAddress : kNoError;
  }
  if (state_ != kind.requiredState) {
    return kInvalidState;
  }
  if (kind.procedure == RASProcedure::kNone) {
    return kNoError;
  }
  if (rasAddresses_.empty()) {
    return kNoRASAddress;
  }
  if (callSignallingAddresses_.empty()) {
    return kNoCallSignallingAddress;
  }
  return parameters_.GetEndpointType() ? kNoError : kNoEndpointType;
}

void RASClient::BeginProcedure(const RASRequestKind& kind, RASRequest& request) {
  request.AdoptListener(std::make_unique<RASClientRequestHandler>(*protocol_));
  if (kind.procedure == RASProcedure::kReregistration) {
    pendingReregistration_ = request.GetId();
    Notify(RASClientEventType::kReregistrationStarted);
    return;
  }
  pendingRRQOrURQ_ = request.GetId();
  if (kind.procedure == RASProcedure::kRegistration) {
    SetState(RASClientState::kRegistering);
    Notify(RASClientEventType::kRegistering);
    return;
  }
  // If it were repeated after the URQ, it would register us again.
  if (RASRequest* reregistration = requests_.FindRequest(pendingReregistration_)) {
    reregistration->Cancel();
  }
  SetState(RASClientState::kUnregistering);
  Notify(RASClientEventType::kUnregistrationStarted);
}

void RASClient::OnReregistrationTimer() {
  if (!IsRegistered() || pendingReregistration_ != 0) {
    return;
  }
  RASRequest* request = CreateRASRequest("ReRRQ");
  if (request && !request->Send()) {
    request->Close();
  }
}

void RASClient::OnRegistrationRequestEvent(const RASRequestResultEvent& event) {
  const bool reregistering = event.requestId == pendingReregistration_;
  ProtocolId& pending = reregistering ? pendingReregistration_ : pendingRRQOrURQ_;
  if (event.requestId != pending) {
    return;
  }
  const std::optional<Report> outcome = FindOutcome(event);
  if (!outcome) {
    return;
  }
  pending = 0;
  if (event.request) {
    event.request->Close();
  }
  if (reregistering) {
    EndReregistering(*outcome);
  } else if (state_ == RASClientState::kRegistering) {
    EndRegistering(*outcome);
  } else {
    EndUnregistering(*outcome);
  }
}

// A response is judged and acted on in one step, so that no cancellation can come between the two.
std::optional<Report> RASClient::FindOutcome(const RASRequestResultEvent& event) {
  switch (event.GetReport()) {
    case Report::kSent:
    case Report::kRetransmitted:
      return std::nullopt;
    case Report::kResponseReceived:
      return event.request ? JudgeResponse(*event.request) : std::nullopt;
    default:
      return event.GetReport();
  }
}

std::optional<Report> RASClient::JudgeResponse(RASRequest& request) {
  if (request.GetState() != RASRequest::State::kAwaitingResponse) {
    return std::nullopt;
  }
  const ASN1View response = request.GetLastResponse()->View();
  if (const ASN1View confirm = response["registrationConfirm"]) {
    parameters_.StoreConfirm(confirm);
    if (state_ == RASClientState::kRegistering) {
      AddRegisteredAliases(confirm["terminalAlias"]);
    }
  } else if (!response["unregistrationConfirm"]) {
    request.Rejected();
    return Report::kRejected;
  }
  request.Confirmed();
  return Report::kConfirmed;
}

void RASClient::AddRegisteredAliases(ASN1View aliases) {
  parameters_.registration_.aliases = GetAliasStrings(aliases).strings;
  for (const std::string& alias : parameters_.GetRegisteredAliases()) {
    // Beyond Latin-1 one alias has two spellings: ours as typed, the gatekeeper's with escapes.
    if (std::ranges::find(aliases_, TextToCharCodes(alias), TextToCharCodes) == aliases_.end()) {
      aliases_.push_back(alias);
    }
  }
}

void RASClient::EndRegistering(Report outcome) {
  if (outcome == Report::kConfirmed) {
    SetState(RASClientState::kRegistered);
    protocol_->SetReregistrationTimer(reregistrationInterval_ != 0);
    Notify(RASClientEventType::kRegistered);
  } else {
    registrationRejected_ = outcome == Report::kRejected;
    DropRegistration(IsFailure(outcome) ? RASClientEventType::kRegistrationFailed
                                        : RASClientEventType::kRegistrationCancelled);
  }
}

void RASClient::EndUnregistering(Report outcome) {
  if (outcome == Report::kConfirmed) {
    DropRegistration(RASClientEventType::kUnregistered);
  } else {
    DropRegistration(IsFailure(outcome) ? RASClientEventType::kUnregistrationFailed
                                        : RASClientEventType::kUnregistrationCancelled);
  }
}

void RASClient::EndReregistering(Report outcome) {
  if (outcome == Report::kConfirmed) {
    Notify(RASClientEventType::kReregistered);
  } else if (!IsFailure(outcome) || !IsRegistered()) {
    Notify(RASClientEventType::kReregistrationCancelled);
  } else if (outcome == Report::kRejected || disableGatekeeperOnFailure_) {
    DropRegistration(RASClientEventType::kUnregistered);
    Notify(RASClientEventType::kReregistrationFailed);
  }
}

void RASClient::DropRegistration(RASClientEventType report) {
  parameters_.registration_ = {};
  SetState(RASClientState::kInitialized);
  Notify(report);
}

}  // namespace velafon
