// A call's H.245 connection, from its start-up to its end.

#include <utility>

#include "core/local_address.h"
#include "core/options.h"
#include "core/tcp_event.h"
#include "h323/call/call_signalling_stack.h"
#include "h323/call/control_channel_stack.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/call_log.h"
#include "h323/h245/local_capabilities.h"

namespace velafon {

// kAcceptingCall is left out because the channel is then still listening, and kPerformingHangup
// because the call is already leaving. OnH245Terminated relies on the latter to tell a session
// that ended under a running call from one that this side was closing.
bool ProtocolH323Call::UsesControlChannel() const {
  return state_ == State::kStartingH245 || state_ == State::kAwaitingConnect ||
         state_ == State::kOperational;
}

// The address is kept even when no connection is made now, because OnConnect opens the channel to
// it later. With EarlyH245 the channel opens before CONNECT. That moves the state on from
// kOutgoingCall, so neither a second address nor the CONNECT itself opens another.
void ProtocolH323Call::OnRemoteH245Address(IPAddressPort address) {
  LogLine(LogLevel::kDebug) << "Remote H.245 address is " << address.ToTextWithPort();
  remoteH245Address_ = address;
  if (GetOptions().EarlyH245 && state_ == State::kOutgoingCall) {
    ConnectControlChannel();
  }
}

void ProtocolH323Call::ConnectControlChannel() {
  SetState(State::kStartingH245);
  auto connection = std::make_unique<ProtocolTCP>(0, "Control Channel");
  // On failure the connection has not been given to a stack yet, so it is destroyed when this
  // function returns.
  if (!connection->Connect(remoteH245Address_)) {
    const std::string text =
        "Failed to connect to H.245 channel at [" + remoteH245Address_.ToTextWithPort() + "]";
    LogLine(LogLevel::kError) << text;
    EndCall(H323CallEndReason::kStartupFailed, text);
    return;
  }
  controlChannel_ = std::make_unique<ControlChannelStack>(*this, std::move(connection));
  NotifyAnswered();
  NotifyUpdated();
  // The first messages wait in the connection until it is up.
  OnControlChannelEstablished();
}

// Gives an empty address while there is no control channel.
IPAddressPort ProtocolH323Call::GetListeningH245Address() const {
  return controlChannel_ ? controlChannel_->GetListeningAddress() : IPAddressPort{};
}

IPAddressPort ProtocolH323Call::GetAnnouncedAddress() const {
  return signalling_ ? GetLocalTransportAddressOn(signalling_->GetLocalAddress(),
                                                  signalling_->GetPeerAddress())
                     : GetLocalTransportAddress();
}

// True means that the event is used up, and FilterEvent then drops it. An error is reported to
// control_ but still returns false, so it travels on to the other handlers. A connect result
// counts just for an answered call, since ConnectControlChannel starts the procedures without
// waiting for one.
bool ProtocolH323Call::OnTCPEvent(const Event& event) {
  if (event.GetTag() != ControlChannelStack::kConnectionTag) {
    return false;
  }
  if (event.GetCode() == TCP_EVENT_CONNECT_RESULT && state_ == State::kAcceptingCall) {
    // The peer has come in time, so the wait must not go on to end the call through
    // OnControlChannelNotConnected.
    controlChannelWait_.Drop();
    LogLine() << "H.245 channel connected";
    SetState(State::kStartingH245);
    OnControlChannelEstablished();
    return true;
  }
  if (event.GetCode() == TCP_EVENT_ERROR) {
    control_.OnTransportClosed(event.As<TCPErrorEvent>().error);
  }
  return false;
}

void ProtocolH323Call::OnControlChannelEstablished() {
  LogLine() << "Control Channel established. Initiating startup procedures...";
  h245Active_ = true;
  control_.Start();
}

const H245CapabilitySet& ProtocolH323Call::GetLocalCapabilities() {
  // Built at the first request and stored, so that later calls refer to the same set.
  if (!localCapabilities_) {
    localCapabilities_ = BuildTerminalCapabilitySet();
  }
  return *localCapabilities_;
}

// Null until SetRemoteCapabilities has stored the peer's set.
const H245CapabilitySet* ProtocolH323Call::GetRemoteCapabilities() const {
  return remoteCapabilities_ ? &*remoteCapabilities_ : nullptr;
}

void ProtocolH323Call::SetRemoteCapabilities(H245CapabilitySet capabilities) {
  remoteCapabilities_ = std::move(capabilities);
}

void ProtocolH323Call::SendToH245(EventPtr event) {
  if (controlChannel_) {
    controlChannel_->Send(std::move(event));
  }
}

void ProtocolH323Call::OnStartupFinished() {
  LogLine() << "Startup procedures finished";
  // This runs from a queued event, and the call may have begun to hang up in the meantime.
  if (state_ != State::kStartingH245) {
    return;
  }
  // The channels are given the address before they are told that the control channel is ready.
  channels_->SetAnnouncedAddress(GetAnnouncedAddress().address);
  channels_->ControlChannelReady();
  // An incoming call has sent its CONNECT by now. An outgoing one that opened H.245 early may
  // still lack the peer's, and then waits in kAwaitingConnect until OnConnect makes it
  // operational.
  if (IsIncoming() || connected_) {
    BecomeOperational();
  } else {
    SetState(State::kAwaitingConnect);
  }
}

// Open logical channels are closed first. With a count of 0 there is nothing to close, so the
// event that leads to control_.EndSession() is posted at once.
void ProtocolH323Call::CloseLogicalChannels() {
  StopOpeningAudio();
  if (channels_->GetChannelCount(kAnyChannel) > 0) {
    channels_->CloseChannels();
  } else {
    Post(H323_EVENT_END_H245_SESSION);
  }
}

void ProtocolH323Call::DropChannels() {
  if (channels_->GetChannelCount(kAnyChannel) > 0) {
    LogLine() << "Other party has left the call. Closing logical channels without confirmation";
  }
  CloseAudio();
}

void ProtocolH323Call::OnH245Terminated() {
  LogLine() << "Control Channel communications terminated";
  h245Active_ = false;
  // Destroying the stack still sends what its H.245 layer holds.
  controlChannel_ = nullptr;
  // The sound must not go on while the gatekeeper is being told.
  CloseAudio();
  // In these states the hang-up has not begun, so it starts here, with RELEASE COMPLETE sent
  // first. In kPerformingHangup the end of H.245 is a step of a hang-up under way, which just
  // moves on.
  if (UsesControlChannel()) {
    SendReleaseComplete();
    StartHangup();
  } else if (state_ == State::kPerformingHangup) {
    Post(H323_EVENT_CONTINUE_HANGUP);
  }
}

void ProtocolH323Call::OnH245Failure() {
  LogLine(LogLevel::kError) << Red("Failed")
                            << " to perform H.245 startup procedures. Terminating call...";
  // In a later state the call is past start-up, or already ending, and a late failure must not
  // start a hang-up.
  if (state_ == State::kStartingH245) {
    StartHangup();
  }
}

}  // namespace velafon
