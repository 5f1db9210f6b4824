// A call's dealings with the gatekeeper: admission before it, disengage after it.

#include "h323/call/call_signalling_stack.h"
#include "h323/call/h323_host.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/ras/ras_result_event.h"

namespace velafon {
namespace {

using enum RASRequestEventType;

// The table also decides what counts as a failure: OnAdmissionResult() ends the call for each code
// found here and gives the text as the details. A code added here will therefore end calls.
constexpr NamedCode kAdmissionFailures[] = {
    {kRASAdmissionUnavailable, "You are not currently registered on Gatekeeper"},
    {RASResultCode(kRASAdmission, kTimedOut), "No response from Gatekeeper."},
    {RASResultCode(kRASAdmission, kRejected),
     "Admission request has been rejected by the Gatekeeper."},
    {RASResultCode(kRASAdmission, kCancelled), "Admission request has been cancelled."},
    {RASResultCode(kRASAdmission, kClosed), "Admission request has been closed."},
};

// These texts complete the log line "Disengage procedure failed: ", hence the lower case.
constexpr NamedCode kDisengageFailures[] = {
    {RASResultCode(kRASDisengage, kTimedOut), "request timed out"},
    {RASResultCode(kRASDisengage, kRejected), "request has been rejected"},
    {RASResultCode(kRASDisengage, kCancelled), "request has been cancelled"},
    {RASResultCode(kRASDisengage, kClosed), "request has been closed"},
};

constexpr uint32_t kReleaseWritePollMs = 10;
constexpr uint32_t kReleaseWritePolls = 100;

}  // namespace

// The state changes only once the host has taken the request. On false the call is still in its
// former state, and the caller has to decide how to go on.
bool ProtocolH323Call::RequestAdmission() {
  IH323Host* host = GetHost();
  if (!host || !host->RequestAdmission(GetId(), record_, parsedAddress_.get())) {
    return false;
  }
  SetState(State::kAwaitingAdmission);
  return true;
}

// A gatekeeper that routes the call signalling forgets the call on the disengage request, and
// passes on nothing of it that comes later: the RELEASE COMPLETE goes first (H.323 clause 8.5). The
// socket of a peer that reads nothing is looked at again every few milliseconds, for a second.
bool ProtocolH323Call::IsReleaseWritten() {
  if (!signalling_ || signalling_->Flush() || releaseWritePolls_ == kReleaseWritePolls) {
    releaseWriteWait_.Drop();
    return true;
  }
  // Each wait is counted before it starts, so 100 waits of 10 ms make up the second; the call
  // after the last one returns true with data perhaps still unwritten. If the timer cannot be
  // started, the result is true as well, since nothing would wake the call to ask again.
  ++releaseWritePolls_;
  return !releaseWriteWait_.Start(kReleaseWritePollMs, "RELEASE COMPLETE Write Wait");
}

bool ProtocolH323Call::Disengage() {
  IH323Host* host = GetHost();
  if (!host || !host->Disengage(GetId(), record_)) {
    return false;
  }
  SetState(State::kAwaitingDisengage);
  return true;
}

void ProtocolH323Call::OnRASResult(const RASResultEvent& result) {
  // Taken before the result is handled, because handling it may change the state. The record gets
  // each result first, even one that the call no longer waits for; of such a late result only the
  // request is closed.
  const bool admitting = state_ == State::kAwaitingAdmission;
  record_.OnRASResult(result, admitting);
  if (admitting) {
    OnAdmissionResult(result);
  } else if (state_ == State::kAwaitingDisengage) {
    OnDisengageResult(result);
  } else {
    result.CloseRequest();
  }
}

void ProtocolH323Call::OnAdmissionResult(const RASResultEvent& result) {
  // NameOf() gives the empty default for a code outside the table. Such a code is either the
  // confirmation handled below or is passed over, with the state unchanged.
  const std::string failure = NameOf(kAdmissionFailures, result.GetCode(), "");
  if (!failure.empty()) {
    result.CloseRequest();
    EndCall(H323CallEndReason::kAdmissionFailed, failure);
  } else if (result.GetCode() == RASResultCode(kRASAdmission, kConfirmed)) {
    result.CloseRequest();
    if (IsIncoming()) {
      AnswerCall();
    } else {
      // The address comes from the record, which OnRASResult() has already shown this result.
      ConnectCallSignalling(record_.GetDestinationAddress());
    }
  }
}

void ProtocolH323Call::OnDisengageResult(const RASResultEvent& result) {
  const std::string failure = NameOf(kDisengageFailures, result.GetCode(), "");
  if (!failure.empty()) {
    LogLine(LogLevel::kError) << "Disengage procedure failed: " << failure;
  } else if (result.GetCode() == RASResultCode(kRASDisengage, kConfirmed)) {
    LogLine() << "Disengage procedure succeded";
  } else {
    if (result.GetCode() == kRASAdmissionUnavailable) {
      LogLine(LogLevel::kError) << "Failed to send Disengage request to Gatekeeper";
    }
    return;
  }
  // Reached after a listed failure as well as after the confirmation: a gatekeeper that refuses or
  // does not answer cannot keep the call from closing.
  result.CloseRequest();
  Close();
}

}  // namespace velafon
