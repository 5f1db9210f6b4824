// A call's sound: opening it, switching it, and giving up on a call that has none.

#include <algorithm>

#include "core/options.h"
#include "h323/call/protocol_h323_call.h"
#include "media/multimedia_engine.h"

namespace velafon {
namespace {

constexpr int32_t kShortestWatchdogMs = 200;
constexpr char kNoOutgoingAudio[] = "Failed to open outgoing logical channels for audio";

bool HangsUpWithoutOutgoingAudio() {
  return (GetOptions().OLCFlags & kOLCHangUpWithoutOutgoingAudio) != 0;
}

}  // namespace

// The flag outlives the call to the engine: OnManagerEvent() consults it when a channel opens
// later, so audio may be enabled before there is any channel. EnableOutgoingAudio() works the same
// way.
bool ProtocolH323Call::EnableIncomingAudio(bool enable) {
  incomingAudioEnabled_ = enable;
  GetMultimediaEngine().EnableReceiver(GetId(), enable);
  return true;
}

bool ProtocolH323Call::EnableOutgoingAudio(bool enable) {
  outgoingAudioEnabled_ = enable;
  GetMultimediaEngine().EnableSender(GetId(), enable);
  return true;
}

// The state comes first, because OpenOutgoingAudio() may end the call at once, and setting the
// state after that would mark an ended call as operational.
void ProtocolH323Call::BecomeOperational() {
  SetState(State::kOperational);
  StartWatchdog();
  OpenOutgoingAudio();
}

void ProtocolH323Call::OpenOutgoingAudio() {
  // Start() runs whatever the options say; they only decide whether its failure ends the call.
  // Without the option the call goes on with no outgoing audio.
  if (!audioOpening_->Start(&GetLocalCapabilities(), GetRemoteCapabilities(),
                            control_.GetMasterSlaveStatus()) &&
      HangsUpWithoutOutgoingAudio()) {
    HangUpWithoutAudio(kNoOutgoingAudio + (", error: " + audioOpening_->GetLastErrorText()));
  }
}

void ProtocolH323Call::OnProcedureEvent(AudioChannelProcedureEvent event) {
  if (event == AudioChannelProcedureEvent::kSucceeded) {
    // Apart from kStarted, which needs no action, any event other than success is taken as a
    // failure to open the audio.
    gateways_ = nullptr;
  } else if (event != AudioChannelProcedureEvent::kStarted && HangsUpWithoutOutgoingAudio()) {
    HangUpWithoutAudio(kNoOutgoingAudio);
  }
}

void ProtocolH323Call::HangUpWithoutAudio(const std::string& details) {
  LogLine(LogLevel::kWarning) << details << ". Performing hangup...";
  EndCall(H323CallEndReason::kMediaFailed, details);
}

void ProtocolH323Call::OnManagerEvent(LogicalChannelManagerEvent& event) {
  if (event.code == LogicalChannelManagerEvent::kSendPrimitive) {
    SendToH245(std::move(event.primitive));
  } else if (event.code == LogicalChannelManagerEvent::kChannelOpened) {
    // Once true, this stays true, even after the channel has closed and gone.
    // HasHadIncomingAudio() relies on that.
    incomingAudioOpened_ = incomingAudioOpened_ || !event.channel->IsOutgoing();
    if (event.channel->IsOutgoing() ? outgoingAudioEnabled_ : incomingAudioEnabled_) {
      event.channel->EnableMedia(true);
      // Only this marks the media session as started, by which the conference commands go.
      event.channel->IsOutgoing() ? EnableOutgoingAudio(true) : EnableIncomingAudio(true);
    }
  } else if (event.code == LogicalChannelManagerEvent::kNoChannelLeft) {
    Post(H323_EVENT_END_H245_SESSION);
  }
}

void ProtocolH323Call::StartWatchdog() {
  const Options& options = GetOptions();
  if (!(options.OLCFlags & kOLCHangUpWithoutIncomingAudio) || options.NoIncomingAudioTimeout == 0) {
    return;
  }
  // The comparison is made on signed values, before the conversion: 50 and -1 both become 200,
  // while 5000 stays. Converted first, -1 would turn into a wait of weeks.
  const uint32_t timeoutMs = std::max(options.NoIncomingAudioTimeout, kShortestWatchdogMs);
  if (watchdog_.Start(timeoutMs, "Incoming Audio Watchdog")) {
    LogLine() << "Will auto-hangup if no incoming audio channel established in " << timeoutMs
              << " ms";
  } else {
    LogLine(LogLevel::kError) << "Failed to start incoming audio channel watchdog"
                              << watchdog_.GetErrorSuffix();
  }
}

// Runs once per start and acts only while the call is operational, so an expiry that arrives
// during hang-up does nothing. It ends the call only if no incoming channel is active and none has
// been open before; a channel that opened and closed again is just logged.
void ProtocolH323Call::OnWatchdogExpired() {
  watchdog_.Drop();
  if (state_ != State::kOperational) {
    return;
  }
  if (channels_->FindActiveIncomingAudio()) {
    LogLine() << "Incoming audio watchdog detected an active incoming audio channel";
  } else if (HasHadIncomingAudio()) {
    LogLine() << "Incoming audio watchdog found the incoming audio channel closed or closing";
  } else {
    LogLine(LogLevel::kWarning) << "Incoming audio channel not opened. Performing hangup...";
    EndCall(H323CallEndReason::kMediaFailed, "Incoming audio channel not opened.");
  }
}

// A peer that hangs up closes its channel first, and its close removes the channel at once; one
// that this side is closing was opened too.
bool ProtocolH323Call::HasHadIncomingAudio() const {
  return incomingAudioOpened_ ||
         std::ranges::any_of(channels_->GetChannels(kIncomingChannel), [](const auto& channel) {
           return channel->GetState() == LogicalChannelState::kAwaitingClose;
         });
}

// Otherwise a channel that is closed unanswered would make way for the next format.
void ProtocolH323Call::StopOpeningAudio() {
  watchdog_.Drop();
  // The listener goes before Close(), so that closing the procedure cannot come back through
  // OnProcedureEvent() as a failure and end the call for lack of audio.
  audioOpening_->RemoveListener(this);
  audioOpening_->Close();
}

void ProtocolH323Call::CloseAudio() {
  // Removed first, so that the channels closed below are no longer reported to OnManagerEvent(),
  // where the last one to go would post the end of the H.245 session.
  channels_->RemoveListener(this);
  StopOpeningAudio();
  channels_->Close();
}

}  // namespace velafon
