/*
 * Gets an outgoing audio channel open by working through a queue of formats that both sides have.
 * Start fills the queue, then either opens at once or waits for the peer's own audio channel, a
 * time limit or the closing of the manager. From then on TryOpenNext takes formats from the front,
 * and a refusal that arrives in OnChannelEvent leads to the next one, until a channel opens or the
 * queue is empty. The state decides which events still count, so it is set before listeners are
 * told.
 */
#include "h323/channels/audio_channel_opening_procedure.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/options.h"
#include "h323/call_log.h"
#include "h323/channels/logical_channel_factory_manager.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/capability_set.h"
#include "media/codec_info.h"

namespace velafon {
namespace {

// Floor for the wait taken from the options, so that a tiny or negative setting does not end it
// almost at once.
constexpr int32_t kShortestWaitMs = 100;

constexpr NamedCode kErrorNames[] = {
    {AudioChannelOpeningProcedure::kNoError, "no error"},
    {AudioChannelOpeningProcedure::kInvalidState, "invalid state"},
    {AudioChannelOpeningProcedure::kNoCommonCapabilities, "no common capabilities"},
    {AudioChannelOpeningProcedure::kFailedToStart, "procedure failed to start"},
    {AudioChannelOpeningProcedure::kInternalError, "internal error"},
};

// With OpenAudioOnlyWhenSlave set, the status alone decides and the OLCFlags bit is not looked at;
// a master or an indeterminate status then opens at once. Without it the bit decides, whatever the
// status.
bool LetsPeerOpenFirst(MasterSlaveStatus status) {
  const Options& options = GetOptions();
  return options.OpenAudioOnlyWhenSlave() ? status == MasterSlaveStatus::kSlave
                                          : (options.OLCFlags & kOLCAfterRemote) != 0;
}

}  // namespace

using enum AudioChannelProcedureState;

AudioChannelOpeningProcedure::AudioChannelOpeningProcedure(ProtocolId callId,
                                                           Ref<LogicalChannelManager> manager)
    : LastError(kErrorNames), callId_(callId), manager_(std::move(manager)) {}

std::string AudioChannelOpeningProcedure::GetStateName(AudioChannelProcedureState state) {
  static constexpr NamedCode kNames[] = {
      {kCreated, "Created"}, {kWaitingIncomingChannel, "WaitingIncomingChannel"},
      {kStarted, "Started"}, {kComplete, "Complete"},
      {kFailed, "Failed"},   {kClosed, "Closed"},
  };
  return NameOf(kNames, state);
}

// Works once, from kCreated. A repeated call in kStarted returns true and does nothing; a call in
// a later or waiting state fails and leaves the state alone.
bool AudioChannelOpeningProcedure::Start(const H245CapabilitySet* local,
                                         const H245CapabilitySet* remote,
                                         MasterSlaveStatus status) {
  if (state_ != kCreated) {
    return state_ == kStarted ||
           Fail(kInvalidState, "operation Start, in state " + GetStateName(state_));
  }
  if (!FindCommonFormats(local, remote)) {
    state_ = kFailed;
    return false;
  }
  LogCommonFormats();
  if (!LetsPeerOpenFirst(status)) {
    return OpenAtOnce();
  }
  // With early H.245 the peer may have opened its channel before it answered.
  if (const Ref<LogicalChannel> incoming = manager_->FindActiveIncomingAudio()) {
    OnIncomingChannel(*incoming);
  } else {
    AwaitIncomingChannel();
  }
  // True even if the attempts made through OnIncomingChannel have already run out: in that case
  // the listeners heard kFailed before this return. The path through OpenAtOnce differs, as it
  // reports such a failure by returning false.
  return true;
}

bool AudioChannelOpeningProcedure::FindCommonFormats(const H245CapabilitySet* local,
                                                     const H245CapabilitySet* remote) {
  if (!local || !remote) {
    return Fail(kInternalError, "operation Start, local or remote capabilities unknown");
  }
  // UseRemotePreferences changes which set is asked. The order of the result matters, because it
  // becomes the order in which the formats are tried.
  std::vector<ASN1ValuePtr> common = GetOptions().UseRemotePreferences
                                         ? remote->FindCommonAudioCapabilities(*local)
                                         : local->FindCommonAudioCapabilities(*remote);
  std::ranges::move(common, std::back_inserter(formats_));
  return !formats_.empty() || Fail(kNoCommonCapabilities, "operation Start");
}

void AudioChannelOpeningProcedure::LogCommonFormats() const {
  if (GetOptions().Service1 & kLogCommonCapabilities) {
    LogStream log = LogLine(LogLevel::kDebug);
    log << formats_.size() << " common capabilities found:";
    for (const ASN1ValuePtr& format : formats_) {
      log << NewLine << "  " << ASN1View(format).Print();
    }
  }
}

// Failure to begin is told by the return value and the last error alone, without an event.
// Listeners hear kStarted once a first channel is really being opened.
bool AudioChannelOpeningProcedure::OpenAtOnce() {
  EnterStarted();
  if (!TryOpenNext()) {
    state_ = kFailed;
    LogLine(LogLevel::kError) << "Failed to open any channel";
    return Fail(kFailedToStart, "failed to open any channel");
  }
  Notify(AudioChannelProcedureEvent::kStarted);
  return true;
}

void AudioChannelOpeningProcedure::AwaitIncomingChannel() {
  manager_->AddListener(this);
  state_ = kWaitingIncomingChannel;
  LogLine() << "Awaiting incoming audio channel...";
  const Options& options = GetOptions();
  // Without the flag, or with a timeout of 0, the wait has no limit: it ends when the peer opens
  // audio, the manager closes or Close is called.
  if (!(options.OLCFlags & kOLCForceAfterTimeout) || options.ForceOLCTimeout == 0) {
    return;
  }
  // For example, a ForceOLCTimeout of 40 or -1 gives 100 ms, while 5000 stays 5000.
  const uint32_t waitMs = std::max(options.ForceOLCTimeout, kShortestWaitMs);
  if (waitingTimer_.Start(waitMs, "Waiting Incoming Audio Channel")) {
    LogLine() << "Will wait " << waitMs << " ms for incoming audio channel";
  } else {
    // Not fatal: the procedure stays in kWaitingIncomingChannel and goes on listening to the
    // manager, just without a limit.
    LogLine(LogLevel::kError) << "Failed to start incoming audio channel waiting timer"
                              << waitingTimer_.GetErrorSuffix();
  }
}

// Heard only while waiting, since StopWaiting takes the listener away. Outgoing and non-audio
// channels are passed over, and the channel is looked at only for kChannelOpened.
void AudioChannelOpeningProcedure::OnManagerEvent(LogicalChannelManagerEvent& event) {
  if (event.code == LogicalChannelManagerEvent::kClosed) {
    Close();
  } else if (event.code == LogicalChannelManagerEvent::kChannelOpened &&
             !event.channel->IsOutgoing() &&
             event.channel->GetMediaType() == ChannelMediaType::kAudio) {
    OnIncomingChannel(*event.channel);
  }
}

void AudioChannelOpeningProcedure::OnTimerEvent(TimerEventCode code, Timer* /*timer*/,
                                                uint32_t /*lateness*/) {
  if (code == TIMER_EVENT_CLOSED) {
    waitingTimer_.Drop();
  } else if (code == TIMER_EVENT_EXPIRED) {
    LogLine() << "Get tired of waiting for incoming audio channel. Will try to open outgoing one.";
    OpenAfterWaiting();
  }
}

// The preferred format has to be queued before OpenAfterWaiting, which takes the front of the
// queue straight away. Whether or not a format was preferred, the wait is over.
void AudioChannelOpeningProcedure::OnIncomingChannel(const LogicalChannel& incoming) {
  if ((GetOptions().OLCFlags & kOLCSymmetric) && incoming.GetDataType()["audioData"]) {
    PreferFormatOf(incoming.GetDataType());
  }
  OpenAfterWaiting();
}

// What the peer sends need not be what it receives: its format is taken only where the common
// formats hold it, and with no more frames than the peer takes.
void AudioChannelOpeningProcedure::PreferFormatOf(ASN1View dataType) {
  const std::string name = Blue(GetDataTypeName(dataType));
  // Capture, not playback: the peer's format is wanted here for what this side will send.
  const CodecInfo* codec = FindCodecForDataType(dataType, kCodecCapture);
  if (!codec) {
    LogLine(LogLevel::kWarning) << "Symmetric audio channel required, but we do not support "
                                << name << ". Will try to open other audio format.";
    return;
  }
  // A copy, because the frame count is changed below and the data type belongs to the incoming
  // channel.
  ASN1ValuePtr format = dataType["audioData"].Clone();
  std::optional<uint32_t> frames;
  // Stops at the first common format that yields a frame count. If none does, the queue is left as
  // it was and the usual order applies.
  for (auto common = formats_.begin(); !frames && common != formats_.end(); ++common) {
    frames = GetCommonFrameCount(format, *common);
  }
  if (!frames) {
    LogLine(LogLevel::kWarning) << "Symmetric audio channel required, but the other party does "
                                << "not receive " << name << ". Will try to open other audio "
                                << "format.";
    return;
  }
  LogLine() << "Symmetric audio channel required. Will try " << name << " format first";
  // The smaller limit wins: with 6 frames per packet in the codec and 4 in common, the channel is
  // offered with 4.
  SetFrameCount(*format, std::min<uint32_t>(codec->framesPerPacket, *frames));
  // Added in front, not moved there: the matching common format keeps its own place and can still
  // be tried later if this one is refused.
  formats_.push_front(std::move(format));
}

// Ends both sources that could finish the wait, so that a late expiry or a second incoming channel
// does not begin the opening again.
void AudioChannelOpeningProcedure::StopWaiting() {
  waitingTimer_.Drop();
  manager_->RemoveListener(this);
}

void AudioChannelOpeningProcedure::OpenAfterWaiting() {
  // Keeps the object alive to the end of the method, since a listener told below may let go of the
  // last other reference.
  const Ref self(this);
  StopWaiting();
  EnterStarted();
  Notify(AudioChannelProcedureEvent::kStarted);
  // A listener may have called Close during the notification. The state is then no longer kStarted
  // and this call does nothing.
  OpenNextOrFail();
}

void AudioChannelOpeningProcedure::EnterStarted() {
  state_ = kStarted;
  LogLine() << "Outgoing audio channel opening procedure started";
}

// True means that a request is under way, not that the peer has accepted it; that answer comes to
// OnChannelEvent. Each format leaves the queue before its attempt, so a failed one is not met
// again. Without the factory manager the result is false and the queue stays untouched.
bool AudioChannelOpeningProcedure::TryOpenNext() {
  const LogicalChannelFactoryManager* factories = FindSubsystem(kLogicalChannelFactoryManagerName);
  while (factories && !formats_.empty()) {
    const ASN1ValuePtr format = std::move(formats_.front());
    formats_.pop_front();
    if (TryOpen(*factories, CreateDataTypeForCapability(format, GetFrameCount(format)))) {
      return true;
    }
    // TryOpen may have failed after it had stored and attached a channel; that one must go before
    // the next takes its place.
    DropChannel();
  }
  return false;
}

// Finds a factory, creates the channel, attaches it to the manager and opens it, in that order.
// Each failing step logs the error of the object that refused and leaves the cleaning up to
// TryOpenNext.
bool AudioChannelOpeningProcedure::TryOpen(const LogicalChannelFactoryManager& factories,
                                           ASN1View dataType) {
  const std::string name = Blue(GetDataTypeName(dataType));
  const auto failed = [&](std::string_view action, const LastError& source) {
    LogLine(LogLevel::kError) << "Failed to " << action << " outgoing channel for " << name << ": "
                              << source.GetLastErrorText();
    return false;
  };
  LogLine() << "Trying to open outgoing channel for " << name;
  const Ref<LogicalChannelFactory> factory =
      factories.FindFactory(dataType, ChannelDirection::kOutgoing);
  if (!factory) {
    LogLine(LogLevel::kError) << "Factory not found for " << name;
    return false;
  }
  channel_ = factory->CreateOutgoing(callId_, dataType);
  if (!channel_) {
    return failed("create", *factory);
  }
  if (!manager_->AttachChannel(channel_)) {
    return failed("open", *manager_);
  }
  if (!channel_->Open()) {
    return failed("open", *channel_);
  }
  // Listening starts only after Open has succeeded. A close reported from inside a failing Open
  // would otherwise reach OnChannelEvent and start the next format while the loop in TryOpenNext
  // is still running.
  channel_->AddListener(this);
  return true;
}

// The check of the state lets callers use this after any close: once the procedure is complete,
// failed or closed, nothing more is tried.
void AudioChannelOpeningProcedure::OpenNextOrFail() {
  if (state_ == kStarted && !TryOpenNext()) {
    LogLine(LogLevel::kWarning) << "Failed to open outgoing audio channel";
    state_ = kFailed;
    Notify(AudioChannelProcedureEvent::kFailed);
  }
}

void AudioChannelOpeningProcedure::OnChannelEvent(LogicalChannelEvent event,
                                                  LogicalChannel& channel) {
  if (event == LogicalChannelEvent::kClosed) {
    // The name is logged before DropChannel, which may release the last reference to the channel.
    // In kComplete a close only lets the channel go: the state stays and no other format is tried.
    if (state_ == kStarted) {
      LogLine() << "Failed to open outgoing audio channel for "
                << Blue(GetDataTypeName(channel.GetDataType()));
    }
    DropChannel();
    OpenNextOrFail();
  } else if (event == LogicalChannelEvent::kOpened && state_ == kStarted) {
    LogLine() << "Outgoing audio channel open procedure succeeded";
    state_ = kComplete;
    Notify(AudioChannelProcedureEvent::kSucceeded);
  }
}

// The member is emptied and the listener removed before Close, so that closing the channel does
// not come back through OnChannelEvent as a refusal. In kComplete the channel is left open and
// merely let go.
void AudioChannelOpeningProcedure::DropChannel() {
  if (const Ref<LogicalChannel> channel = std::move(channel_)) {
    channel->RemoveListener(this);
    if (state_ != kComplete) {
      channel->Close();
    }
  }
}

void AudioChannelOpeningProcedure::Close() {
  if (state_ == kClosed) {
    return;
  }
  StopWaiting();
  // Must come before the state becomes kClosed: DropChannel spares an opened channel only while it
  // still sees kComplete.
  DropChannel();
  formats_.clear();
  state_ = kClosed;
  Notify(AudioChannelProcedureEvent::kClosed);
}

void AudioChannelOpeningProcedure::Notify(AudioChannelProcedureEvent event) {
  listeners_.Notify(&AudioChannelProcedureListener::OnProcedureEvent, event);
}

LogStream AudioChannelOpeningProcedure::LogLine(LogLevel level) const {
  return LogH323Call(level, callId_);
}

}  // namespace velafon
