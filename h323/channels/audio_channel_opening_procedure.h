#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/log.h"
#include "h323/channels/logical_channel_manager.h"
#include "h323/timer_holder.h"

namespace velafon {

class H245CapabilitySet;
class LogicalChannelFactoryManager;

enum class AudioChannelProcedureState {
  kCreated,
  kWaitingIncomingChannel,
  kStarted,
  kComplete,
  kFailed,
  kClosed,
};

enum class AudioChannelProcedureEvent { kClosed, kStarted, kSucceeded, kFailed };

class AudioChannelProcedureListener {
 public:
  virtual void OnProcedureEvent(AudioChannelProcedureEvent event) = 0;

 protected:
  ~AudioChannelProcedureListener() = default;
};

/// Opens a call's outgoing audio: it tries the formats that both sides have until the peer accepts
/// one. If the options say so it lets the peer open first, and then prefers the peer's format.
class AudioChannelOpeningProcedure final : public RefCounted,
                                           public LastError,
                                           private LogicalChannelListener,
                                           private LogicalChannelManagerListener,
                                           private TimerListener {
 public:
  enum Error : uint32_t {
    kNoError,
    kInvalidState,
    kNoCommonCapabilities,
    kFailedToStart,
    kInternalError,
  };

  AudioChannelOpeningProcedure(ProtocolId callId, Ref<LogicalChannelManager> manager);
  ~AudioChannelOpeningProcedure() override { Close(); }

  AudioChannelProcedureState GetState() const { return state_; }
  static std::string GetStateName(AudioChannelProcedureState state);

  /// Takes what the H.245 start-up has found; a set is null if it is unknown. After true the
  /// listeners hear the outcome.
  bool Start(const H245CapabilitySet* local, const H245CapabilitySet* remote,
             MasterSlaveStatus status);
  /// A channel that has been opened stays open.
  void Close();

  void AddListener(AudioChannelProcedureListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(AudioChannelProcedureListener* listener) {
    return listeners_.Remove(listener);
  }

 private:
  void OnChannelEvent(LogicalChannelEvent event, LogicalChannel& channel) override;
  void OnManagerEvent(LogicalChannelManagerEvent& event) override;
  void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) override;

  bool FindCommonFormats(const H245CapabilitySet* local, const H245CapabilitySet* remote);
  void LogCommonFormats() const;
  bool OpenAtOnce();
  void AwaitIncomingChannel();
  void OnIncomingChannel(const LogicalChannel& incoming);
  void PreferFormatOf(ASN1View dataType);
  void StopWaiting();
  void OpenAfterWaiting();
  void EnterStarted();

  /// Whether a channel is now being opened.
  bool TryOpenNext();
  bool TryOpen(const LogicalChannelFactoryManager& factories, ASN1View dataType);
  void OpenNextOrFail();
  void DropChannel();

  void Notify(AudioChannelProcedureEvent event);
  LogStream LogLine(LogLevel level = LogLevel::kInfo) const;

  ProtocolId callId_;
  Ref<LogicalChannelManager> manager_;
  AudioChannelProcedureState state_ = AudioChannelProcedureState::kCreated;
  std::deque<ASN1ValuePtr> formats_;  // The AudioCapability values that are yet to be tried.
  Ref<LogicalChannel> channel_;
  TimerHolder waitingTimer_{*this};
  ListenerList<AudioChannelProcedureListener> listeners_;
};

}  // namespace velafon
