/*
 * Carries out the closing, media and logging that incoming and outgoing audio channels share.
 * Close asks the peer and waits in kAwaitingClose, with a timer if the options set a limit;
 * CloseNow is the common end of that wait, of failures and of channels that never started. It
 * releases the RTP endpoint and tells the listeners.
 */
#include "h323/channels/audio_logical_channel.h"

#include <algorithm>

#include "core/format.h"
#include "core/local_address.h"
#include "core/options.h"
#include "core/timer_manager.h"
#include "h323/call_log.h"
#include "h323/channels/logical_channel_manager.h"
#include "h323/h245/audio_capability.h"
#include "media/multimedia_engine.h"

namespace velafon {
namespace {

constexpr int32_t kShortestCloseTimeoutMs = 100;

/// 0 if a close waits for ever.
uint32_t GetCloseTimeout() {
  const int32_t option = GetOptions().ForceCLCTimeout;
  // A setting of 30 or -1 becomes 100 ms, 5000 stays 5000, and 0 remains 0.
  return option == 0 ? 0 : std::max(option, kShortestCloseTimeoutMs);
}

}  // namespace

using enum LogicalChannelState;

void AudioLogicalChannel::Close() {
  if (GetState() == kAwaitingClose) {
    return;
  }
  // A channel that was never started, or has no manager, has no close to agree with the peer.
  if (GetState() == kCreated || !GetManager()) {
    CloseNow();
    return;
  }
  // Sending the request and telling the listeners may drop the last other reference, and members
  // are still used afterwards.
  const Ref self(this);
  const uint32_t timeoutMs = GetCloseTimeout();
  LogLine() << "Requesting " << GetDirectionWord()
            << " logical channel close, LCN = " << GetNumber()
            << (timeoutMs == 0 ? ""
                               : Format(". Will wait no more than %lu milliseconds for "
                                        "confirmation from remote.",
                                        timeoutMs));
  // Set before the request goes out, so that a nested Close returns at once.
  SetState(kAwaitingClose);
  SendCloseRequest();
  Notify(LogicalChannelEvent::kClosing);
  // The state is checked again because the channel may have been closed during the two calls
  // above; it then needs no timer.
  if (timeoutMs != 0 && GetState() == kAwaitingClose) {
    StartCloseTimer(timeoutMs);
  }
}

// A failure is only logged, and the close then waits for the peer without a limit.
void AudioLogicalChannel::StartCloseTimer(uint32_t timeoutMs) {
  if (!closeTimer_.Start(timeoutMs, "Enforce LC Close")) {
    LogLine(LogLevel::kError) << "Failed to start force LC close timer for channel " << GetNumber()
                              << (FindSubsystem(kTimerManagerName)
                                      ? closeTimer_.GetErrorSuffix()
                                      : ": Core.TimerManager subsystem not found");
  }
}

void AudioLogicalChannel::LimitCloseWait(uint32_t timeoutMs) {
  // A timer that already runs keeps its own limit.
  if (GetState() == kAwaitingClose && !closeTimer_.IsHeld()) {
    StartCloseTimer(timeoutMs);
  }
}

void AudioLogicalChannel::OnTimerEvent(TimerEventCode code, Timer* /*timer*/,
                                       uint32_t /*lateness*/) {
  if (code == TIMER_EVENT_CLOSED) {
    closeTimer_.Drop();
  } else if (code == TIMER_EVENT_EXPIRED && GetState() == kAwaitingClose) {
    LogLine(LogLevel::kWarning) << "Get tired of waiting for remote to conform "
                                << GetDirectionWord() << " channel " << GetNumber()
                                << " close. Assuming it closed.";
    LogClosed();
    CloseNow();
  }
}

// The state changes first, which makes a nested or repeated call do nothing. Listeners therefore
// hear kClosed once, when media and timer are already gone.
void AudioLogicalChannel::CloseNow() {
  if (GetState() != kClosed) {
    SetState(kClosed);
    ReleaseMedia();
    closeTimer_.Drop();
    Notify(LogicalChannelEvent::kClosed);
  }
}

void AudioLogicalChannel::ReleaseMedia() {
  // Moved out before it is closed, so a second call, such as the destructor's, finds nothing left.
  if (const Ref<CRTPEndpoint> endpoint = std::move(endpoint_)) {
    endpoint->Close();
  }
}

void AudioLogicalChannel::EnableMedia(bool on) {
  if (endpoint_) {
    on ? endpoint_->Start() : endpoint_->Stop();
  }
}

// Both directions ask with the same call id, so the first to need a session creates it and the
// other finds it.
Ref<CMediaSession> AudioLogicalChannel::GetMediaSession() const {
  const Ref<CMediaSession> session = GetMultimediaEngine().FindSession(GetCallId());
  return session ? session : GetMultimediaEngine().CreateSession(GetCallId());
}

IPAddressPort AudioLogicalChannel::Announced(IPAddressPort socketAddress) const {
  const uint32_t address = GetManager() ? GetManager()->GetAnnouncedAddress() : 0;
  // Only the address is replaced, and the socket's port is kept: port 5004 is announced as 5004.
  // An address of 0 from the manager means none is set, and the local transport address serves
  // instead.
  return {address != 0 ? address : GetLocalTransportAddress().address, socketAddress.port};
}

void AudioLogicalChannel::Activate() {
  SetState(kActive);
  Notify(LogicalChannelEvent::kOpened);
}

void AudioLogicalChannel::FailAndClose() {
  // A listener may let go of the channel on kFailed, before CloseNow has run.
  const Ref self(this);
  Notify(LogicalChannelEvent::kFailed);
  CloseNow();
}

LogStream AudioLogicalChannel::LogLine(LogLevel level) const {
  return LogH323Call(level, GetCallId());
}

std::string AudioLogicalChannel::GetLogName() const {
  return Blue(GetDataTypeName(GetDataType()));
}

void AudioLogicalChannel::LogMediaAddress(IPAddressPort address) const {
  LogLine() << GetTitle() << " for " << GetLogName()
            << " on UDP: " << InBold(address.ToTextWithPort());
}

void AudioLogicalChannel::LogControlAddress(std::string_view label, IPAddressPort address) const {
  LogLine() << label << " for " << GetLogName() << " " << GetTitle()
            << " on UDP: " << InBold(address.ToTextWithPort());
}

void AudioLogicalChannel::LogClosed() const {
  LogLine() << GetTitle() << " for " << GetLogName() << ": " << InBold("closed.");
}

}  // namespace velafon
