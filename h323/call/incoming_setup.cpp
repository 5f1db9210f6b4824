// From the peer's SETUP to the user's answer (H.323 clause 8.1).

#include "h323/call/control_channel_stack.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call_log.h"
#include "h323/q931/elements.h"

namespace velafon {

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

void ProtocolH323Call::AnswerCall() {
  controlChannel_ = std::make_unique<ControlChannelStack>(
      *this, std::make_unique<ProtocolTCP>(0, "Listening Control Channel"));
  SetState(State::kAcceptingCall);
  NotifyAnswered();
  connected_ = true;
  Post(Q931_CONNECT_REQUEST);
}

bool ProtocolH323Call::Reject() {
  if (state_ != State::kIncomingCall) {
    return false;
  }
  EndCall(H323CallEndReason::kNormal, "You have rejected incoming call.");
  return true;
}

}  // namespace velafon
