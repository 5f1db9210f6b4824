// The end of a call (H.323 clause 8.5): its channels, H.245, RELEASE COMPLETE, then the gatekeeper.

#include <utility>

#include "call/user_interface.h"
#include "core/format.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/control_channel_stack.h"
#include "h323/call/gateway_hunting.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call/release_text.h"
#include "h323/q931/cause.h"
#include "h323/q931/elements.h"

namespace velafon {
namespace {

/// The user is not to be shown the failure of one gateway among several.
EndReason AsStepOfHunt(const EndReason& failure) {
  // The failure moves into the details, so it is still on record. A failure "A" with details "B"
  // becomes "Original call end reason: A (B)", and the brackets go when there are no details.
  return {EndReason::kNormal, "Gateway hunting procedure will try next gateway",
          "Original call end reason: " + failure.text +
              (failure.details.empty() ? "" : " (" + failure.details + ")")};
}

}  // namespace

// Dropping the sequence is what stops the hunt. EndCall leaves gateways_ alone, and Close dials
// the next gateway whenever it is still set.
bool ProtocolH323Call::Hangup() {
  gateways_ = nullptr;
  EndCall(H323CallEndReason::kNormal, "You have requested call hang up.");
  return true;
}

bool ProtocolH323Call::HangupNow() {
  gateways_ = nullptr;
  // Ahead of what ends the call, which would close the signalling before it is sent.
  SendReleaseComplete();
  EndNow(H323CallEndReason::kNormal, "You have requested call hang up.");
  return true;
}

void ProtocolH323Call::OnDisengagedByGatekeeper() {
  LogLine() << "Disengage request received from the Gatekeeper";
  gateways_ = nullptr;
  record_.SetAdmitted(false);  // so no request of ours follows
  EndCall(H323CallEndReason::kDroppedByGatekeeper, "The Gatekeeper has ended the call.");
}

void ProtocolH323Call::EndCall(H323CallEndReason reason, std::string_view details) {
  // Passed on even when the call is already ending, whereas EndNow sets a reason only on a call
  // that is not.
  SetEndReasonCode(reason, details);
  if (IsEnding()) {
    return;
  }
  // With a control channel, RELEASE COMPLETE has to wait for H.245 to finish, so it is left to
  // ContinueHangup. Without one it goes out here.
  if (UsesControlChannel()) {
    control_.Shutdown();
  } else {
    SendReleaseComplete();
  }
  StartHangup();
}

void ProtocolH323Call::Abandon(H323CallEndReason reason, std::string_view details) {
  // Cleared before the hang-up starts, so that SendReleaseComplete posts nothing and
  // ContinueHangup goes past that stage.
  signallingOpen_ = false;
  EndNow(reason, details);
}

void ProtocolH323Call::EndNow(H323CallEndReason reason, std::string_view details) {
  // Read once on entry, so that setting the reason and starting the hang-up follow the same
  // answer, whatever control_.EndNow does in between.
  const bool ending = IsEnding();
  if (!ending) {
    SetEndReasonCode(reason, details);
  }
  // Also an orderly hang-up under way waits no longer.
  if (h245Active_) {
    control_.EndNow();
  }
  if (!ending) {
    StartHangup();
  }
}

void ProtocolH323Call::OnReleaseComplete(const Q931Message& message) {
  const std::string text = DescribeRelease(message);
  LogLine() << "RELEASE COMPLETE received. " << text;
  // Normal clearing after CONNECT is a hang-up, however far H.245 has come.
  const Q931Cause cause = GetCause(message);
  const bool clearing = cause.valid && cause.GetValue() == kCauseNormalCallClearing;
  // The order of the tests matters. Normal clearing during kStartingH245 with connected_ set gives
  // kNormal, but the same release without a valid cause falls through to kAbortedByPeer. An
  // incoming call released before kStartingH245 and before CONNECT counts as an aborted setup.
  if (state_ == State::kOperational || (clearing && connected_)) {
    Abandon(H323CallEndReason::kNormal,
            "Other party hangs up the call.\nRELEASE COMPLETE message received:\n" + text);
  } else if (IsIncoming() && state_ != State::kStartingH245) {
    Abandon(H323CallEndReason::kIncomingSetupAborted, text);
  } else {
    Abandon(H323CallEndReason::kAbortedByPeer, text);
  }
}

void ProtocolH323Call::OnCallSignallingDisconnected(int error) {
  LogLine() << "Call Signalling channel disconnected";
  // The transport error has to be given first. OnCallSignallingClosed abandons the call again with
  // empty details, but by then it is ending and EndNow leaves the reason as it is.
  Abandon(H323CallEndReason::kUnexpected, GetTransportErrorText(error));
  OnCallSignallingClosed();
}

void ProtocolH323Call::OnCallSignallingClosed() {
  LogLine() << "Call Signalling channel closed";
  Abandon(H323CallEndReason::kUnexpected, {});
}

void ProtocolH323Call::SendReleaseComplete() {
  // The exchange lets only the first call post the request, so the paths that end a call may
  // overlap without sending a second RELEASE COMPLETE.
  if (std::exchange(signallingOpen_, false)) {
    Post(Q931_RELEASE_REQUEST);
  }
}

void ProtocolH323Call::StartHangup() {
  SetState(State::kPerformingHangup);
  Post(H323_EVENT_CONTINUE_HANGUP);
}

// Does one stage of the hang-up per pass, and the order of the branches is the order of the
// stages. For an admitted call with signalling open, one pass sends RELEASE COMPLETE, later ones
// wait until it is written, and then Disengage asks the gatekeeper. While h245Active_ is set a
// pass does nothing, so another is needed once H.245 is over.
void ProtocolH323Call::ContinueHangup() {
  if (state_ != State::kPerformingHangup || h245Active_) {
    return;
  }
  if (signallingOpen_) {
    SendReleaseComplete();
    // Posted behind the release request, so that the next pass finds signallingOpen_ false and
    // goes on to the gatekeeper or to Close.
    Post(H323_EVENT_CONTINUE_HANGUP);
  } else if (!useGatekeeper_ || !record_.IsAdmitted()) {
    Close();
  } else if (!IsReleaseWritten()) {
    // The wait's timer goes on from here.
  } else if (!Disengage()) {
    // Without a disengage under way there is no answer to wait for, so the admission is forgotten
    // and the call closes in this same pass.
    record_.SetAdmitted(false);
    LogLine(LogLevel::kWarning) << "Failed to perform disengage procedure with the Gatekeeper";
    SetEndReasonCode(H323CallEndReason::kDisengageFailed, "Failed to contact Gatekeeper");
    Close();
  }
}

void ProtocolH323Call::Close() {
  // The connections go before the state changes and kCallDestroyed is sent, so whoever handles
  // these finds the call already torn down.
  Cleanup();
  SetState(State::kClosed);
  Notify(kCallDestroyed);
  if (gateways_) {
    ContinueHunting();
    // Rewritten ahead of NotifyEnded, so that the listeners see a step of the hunt. An end reason
    // of kNormal or below stays as it is.
    if (Session().endReason.code > EndReason::kNormal) {
      Session().endReason = AsStepOfHunt(Session().endReason);
    }
  }
  NotifyEnded();
}

void ProtocolH323Call::ContinueHunting() {
  if (IH323Host* host = GetHost(); host && !host->IsClosing()) {
    DialNextGateway(*host, huntingNumber_, gateways_);
  }
}

// Runs from Close and also from OnDetach, so each step must bear being repeated on members that
// are already empty.
void ProtocolH323Call::Cleanup() {
  hostLookUp_ = nullptr;
  controlChannelWait_.Drop();
  releaseWriteWait_.Drop();
  CloseAudio();
  controlChannel_ = nullptr;
  signalling_ = nullptr;
  remoteEndpoint_.Set(nullptr);
}

}  // namespace velafon
