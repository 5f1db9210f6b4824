#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "core/log.h"
#include "h323/call_end_reason.h"
#include "h323/call_event.h"
#include "h323/h245/capability_set.h"
#include "h323/h245/primitive.h"

namespace velafon {

/// What H245ControlEntity needs of the call that it lives in.
class IH245ControlUser {
 public:
  virtual const H245CapabilitySet& GetLocalCapabilities() = 0;
  virtual void SetRemoteCapabilities(H245CapabilitySet capabilities) = 0;
  /// Posts the event into the call's ProtocolH245 from above, if there is one.
  virtual void SendToH245(EventPtr event) = 0;
  /// Only the first reason counts.
  virtual bool SetEndReasonCode(H323CallEndReason reason, std::string_view details) = 0;
  /// Capabilities are exchanged, and it is settled who is master.
  virtual void OnStartupFinished() = 0;
  /// Stops the media and closes every channel at once, telling the peer nothing.
  virtual void DropChannels() = 0;

 protected:
  ~IH245ControlUser() = default;
};

/// The entity inside a call that begins and ends its H.245 session (H.323 clauses 8.2 and 8.5).
class H245ControlEntity : public Entity {
 public:
  enum H245ControlState : uint32_t {
    kIdle = kFirstState,
    kStarting,
    kOperational,
    kClosingChannels,
    kAwaitingEndSession,
    kClosed,
  };

  /// Both are the call.
  H245ControlEntity(Protocol& protocol, IH245ControlUser& call);

  MasterSlaveStatus GetMasterSlaveStatus() const { return status_; }

  void Start();
  /// Ends the session in order; H323_EVENT_H245_TERMINATED follows.
  void Shutdown();
  /// Goes on with the shutdown once the call has closed its channels.
  void EndSession();
  /// For a peer that has left the call: drops the channels, sends EndSessionCommand and awaits
  /// nothing more (H.323 clause 8.5). H323_EVENT_H245_TERMINATED follows.
  void EndNow();
  /// `error` is an errno value, or 0 if the peer closed in order.
  void OnTransportClosed(int error);

 private:
  enum TimerCode : uint32_t { kEndSessionTimer = 1, kRemoteCapabilitiesTimer };

  const StateTableEntry* GetStateTable() const override;

  bool OnRemoteCapabilities(EventPtr& event);
  bool OnCapabilitiesConfirmed(EventPtr& event);
  bool OnCapabilitiesRejected(EventPtr& event);
  bool OnDetermineConfirm(EventPtr& event);
  bool OnDetermineReject(EventPtr& event);
  bool OnDetermineError(EventPtr& event);
  bool OnEndSessionCommand(EventPtr& event);
  bool OnEndSessionTimeout(EventPtr& event);
  bool OnRemoteCapabilitiesTimeout(EventPtr& event);

  bool IsStartingUp() const { return GetState() == kIdle || GetState() == kStarting; }
  void CheckStartup();
  void FailStartup(H323CallEndReason reason, std::string_view details);
  void CloseChannels();
  void SendEndSessionCommand();
  void AwaitEndSessionCommand();
  void Close();
  void TellCall(H323CallEventCode code);
  LogStream LogLine(LogLevel level = LogLevel::kInfo) const;

  IH245ControlUser& call_;
  MasterSlaveStatus status_ = MasterSlaveStatus::kIndeterminate;
  bool localCapabilitiesConfirmed_ = false;
  bool remoteCapabilitiesReceived_ = false;
  EntityTimer endSessionTimer_{*this, kEndSessionTimer};
  /// Runs once ours are confirmed, as long as the peer's have not come.
  EntityTimer remoteCapabilitiesTimer_{*this, kRemoteCapabilitiesTimer};
};

/// The details of an end reason for a connection that was lost; empty for error 0.
std::string GetTransportErrorText(int error);

}  // namespace velafon
