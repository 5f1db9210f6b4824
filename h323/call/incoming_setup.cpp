// From the peer's SETUP to the user's answer (H.323 clause 8.1).

#include "core/format.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/control_channel_stack.h"
#include "h323/call/h323_host.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call_log.h"
#include "h323/h245/protocol_h245.h"
#include "h323/q931/elements.h"

namespace velafon {
namespace {

/// As long as H.245 lets a peer keep a request waiting.
constexpr uint32_t kControlChannelTimeoutMs = kT101Ms;

}  // namespace

void ProtocolH323Call::EndSetupWait() {
  if (IsAwaitingSetup()) {
    PostFromBelow(std::make_unique<Q931Primitive>(Q931_NO_SETUP));
  }
}

void ProtocolH323Call::TakeInArrived() {
  if (signalling_) {
    signalling_->TakeInArrived();
  }
}

void ProtocolH323Call::OnSetup(const Q931Message& setup) {
  LogLine() << "Incoming call";
  if (state_ != State::kNull) {
    return;
  }
  SetState(State::kIncomingCall);
  std::string name = TakeDisplayElement(setup);
  const ASN1ValuePtr information = GetUserInformation(setup);
  if (const ASN1View body = GetMessageBody(information)["setup"]) {
    TakeCallerInfo(body);
  }
  if (name.empty() && !Session().h323Aliases.empty()) {
    name = Session().h323Aliases.front();
  }
  SetRemoteName(name);
  SetRemoteAddress(name);
  Notify(kIncomingCall);
}

bool ProtocolH323Call::Accept() {
  if (state_ != State::kIncomingCall) {
    return state_ == State::kAcceptingCall;
  }
  if (!useGatekeeper_) {
    AnswerCall();
  } else if (!RequestAdmission()) {
    LogLine(LogLevel::kError) << Red("Failed")
                              << " to get gatekeeper's admission for incoming call";
    EndCall(H323CallEndReason::kIncomingAdmissionFailed, "Failed to contact Gatekeeper");
    return false;
  }
  return true;
}

// Only the caller may open H.245, and only for so long. A stranger that reached the port first
// could end the call, or have its sound sent where it likes. A gatekeeper that routes the call
// signalling may leave H.245 to the endpoints: then the caller connects from an address of its own,
// which the SETUP does not tell, and the first connection is taken. Such a gatekeeper may send the
// SETUP from another address of its host than the one the phone registered with, so its confirm of
// the answer is the surer sign.
void ProtocolH323Call::AnswerCall() {
  auto listener = std::make_unique<ProtocolTCP>(0, "Listening Control Channel");
  if (!IsRoutedByGatekeeper()) {
    listener->AcceptOnlyFrom(signalling_->GetPeerAddress().address);
  }
  controlChannel_ = std::make_unique<ControlChannelStack>(*this, std::move(listener));
  if (!controlChannelWait_.Start(kControlChannelTimeoutMs, "H.245 Connection Wait")) {
    LogLine(LogLevel::kError) << "Failed to start H.245 connection timer"
                              << controlChannelWait_.GetErrorSuffix();
  }
  SetState(State::kAcceptingCall);
  NotifyAnswered();
  connected_ = true;
  Post(Q931_CONNECT_REQUEST);
}

bool ProtocolH323Call::IsRoutedByGatekeeper() const {
  if (!useGatekeeper_) {
    return false;
  }
  if (record_.GetCallModel()["gatekeeperRouted"]) {
    return true;
  }
  const IH323Host* host = GetHost();
  return host && host->GetGatekeeperAddress().address == signalling_->GetPeerAddress().address;
}

void ProtocolH323Call::OnControlChannelNotConnected() {
  controlChannelWait_.Drop();
  if (state_ == State::kAcceptingCall) {
    LogLine(LogLevel::kWarning)
        << "Other party has not opened the H.245 channel. Terminating call...";
    EndCall(H323CallEndReason::kStartupFailed,
            Format("Other party has not connected to the H.245 channel in %lu ms",
                   kControlChannelTimeoutMs));
  }
}

bool ProtocolH323Call::Reject() {
  if (state_ != State::kIncomingCall) {
    return false;
  }
  EndCall(H323CallEndReason::kNormal, "You have rejected incoming call.");
  return true;
}

}  // namespace velafon
