/*
 * Runs the H.245 side of a call as a state machine, from the exchange of capabilities to the end
 * of the session. Start sends the local set and asks for master-slave determination; the handlers
 * in the table collect the answers, and CheckStartup reports success once all are in. Failures go
 * through FailStartup into Shutdown. An orderly end closes the channels first, then exchanges end
 * session commands, and Close posts the final event to the call.
 */
#include "h323/channels/h245_control_entity.h"

#include <memory>
#include <utility>

#include "core/format.h"
#include "core/options.h"
#include "core/protocol.h"
#include "core/system_utilities.h"
#include "h323/call_log.h"
#include "h323/h245/message.h"
#include "h323/h245/protocol_h245.h"

namespace velafon {
namespace {

// How long the peer has to answer our end session command with its own.
constexpr uint32_t kEndSessionTimeoutMs = 3000;
/// As long as the peer has to answer ours.
constexpr uint32_t kRemoteCapabilitiesTimeoutMs = kT101Ms;

std::string GetStatusName(MasterSlaveStatus status) {
  static constexpr NamedCode kNames[] = {
      {MasterSlaveStatus::kMaster, "Master"},
      {MasterSlaveStatus::kSlave, "Slave"},
      {MasterSlaveStatus::kIndeterminate, "Indeterminate"},
  };
  return NameOf(kNames, status, "<unknown terminal status %lu>");
}

}  // namespace

H245ControlEntity::H245ControlEntity(Protocol& protocol, IH245ControlUser& call)
    : Entity(protocol, kIdle, {EVENT_H245_PRIMITIVE, EVENT_H245_MESSAGE}), call_(call) {}

// Determination results are accepted in kIdle too, because the peer may begin before Start is
// called. The timer rows are bound to one state each, so an expiry counts only while its wait is
// still on. The peer's capabilities and its end session command are taken in every state.
const StateTableEntry* H245ControlEntity::GetStateTable() const {
  using Self = H245ControlEntity;
  constexpr EventType kPrimitive = EVENT_H245_PRIMITIVE;
  static constexpr StateTableEntry kTable[] = {
      IgnoreRow(kIdle, kPrimitive, MSDSE_DETERMINE_INDICATION),
      Row<&Self::OnDetermineConfirm>(kIdle, kPrimitive, MSDSE_DETERMINE_CONFIRM),
      Row<&Self::OnDetermineReject>(kIdle, kPrimitive, MSDSE_REJECT_INDICATION),
      Row<&Self::OnDetermineError>(kIdle, kPrimitive, MSDSE_ERROR_INDICATION),

      Row<&Self::OnCapabilitiesRejected>(kStarting, kPrimitive, CESE_REJECT_INDICATION),
      Row<&Self::OnCapabilitiesConfirmed>(kStarting, kPrimitive, CESE_TRANSFER_CONFIRM),
      IgnoreRow(kStarting, kPrimitive, MSDSE_DETERMINE_INDICATION),
      Row<&Self::OnDetermineConfirm>(kStarting, kPrimitive, MSDSE_DETERMINE_CONFIRM),
      Row<&Self::OnDetermineReject>(kStarting, kPrimitive, MSDSE_REJECT_INDICATION),
      Row<&Self::OnDetermineError>(kStarting, kPrimitive, MSDSE_ERROR_INDICATION),
      Row<&Self::OnRemoteCapabilitiesTimeout>(kStarting, EVENT_TIMER, kRemoteCapabilitiesTimer),

      Row<&Self::OnEndSessionTimeout>(kAwaitingEndSession, EVENT_TIMER, kEndSessionTimer),

      Row<&Self::OnRemoteCapabilities>(kAny, kPrimitive, CESE_TRANSFER_INDICATION),
      Row<&Self::OnEndSessionCommand>(kAny, EVENT_H245_MESSAGE, kEndSessionCommand),
      MakeStateTableEnd(),
  };
  return kTable;
}

void H245ControlEntity::Start() {
  if (GetState() != kIdle) {
    return;
  }
  const H245CapabilitySet& local = call_.GetLocalCapabilities();
  auto transfer = std::make_unique<H245PrimitiveEvent>(CESE_TRANSFER_REQUEST);
  // Copies, since the event carries its values away while the call keeps its own set.
  transfer->first = local.GetMultiplexCapability().Clone();
  transfer->second = local.GetCapabilityTable().Clone();
  transfer->third = local.GetCapabilityDescriptors().Clone();
  // H.323 wants the capability set to be the first H.245 message sent, so the transfer is
  // requested before the determination.
  call_.SendToH245(std::move(transfer));
  call_.SendToH245(std::make_unique<H245PrimitiveEvent>(MSDSE_DETERMINE_REQUEST));
  if (GetOptions().Service1 & kLogLocalCapabilities) {
    LogStream log = LogLine();
    local.Print(log, "Local capabilities sent:");
  }
  SetState(kStarting);
}

bool H245ControlEntity::OnRemoteCapabilities(EventPtr& event) {
  auto& transfer = event->As<H245PrimitiveEvent>();
  // The three parts are moved out of the event, which must not be read for them afterwards.
  H245CapabilitySet remote(std::move(transfer.first), std::move(transfer.second),
                           std::move(transfer.third));
  if (LogStream log = LogLine(); GetOptions().Service1 & kLogRemoteCapabilities) {
    remote.Print(log, "Remote capabilities received:");
  } else {
    log << "Remote capabilities received";
  }
  remoteCapabilitiesTimer_.Stop();
  // The call has to hold the set before CheckStartup, which may report the start-up as finished. A
  // new set that arrives later is also stored and answered, but doesn't finish the start-up again.
  call_.SetRemoteCapabilities(std::move(remote));
  call_.SendToH245(std::make_unique<H245PrimitiveEvent>(CESE_TRANSFER_RESPONSE));
  remoteCapabilitiesReceived_ = true;
  CheckStartup();
  return true;
}

bool H245ControlEntity::OnCapabilitiesConfirmed(EventPtr& /*event*/) {
  LogLine() << "Remote confirmed our capabilities";
  localCapabilitiesConfirmed_ = true;
  // Nothing else would end a start-up that waits for them.
  if (!remoteCapabilitiesReceived_) {
    // Stopped by OnRemoteCapabilities; if it expires first, OnRemoteCapabilitiesTimeout fails the
    // start-up.
    remoteCapabilitiesTimer_.Start(kRemoteCapabilitiesTimeoutMs);
  }
  CheckStartup();
  return true;
}

bool H245ControlEntity::OnCapabilitiesRejected(EventPtr& event) {
  // A real refusal has a cause. Without one, the peer has only replaced its own unanswered set.
  const auto& rejection = event->As<H245PrimitiveEvent>();
  if (rejection.source == H245Source::kUser && !rejection.first) {
    return true;
  }
  // Without an answer in time the procedure gives up by itself: the peer rejected nothing.
  if (rejection.source == H245Source::kProtocol) {
    constexpr std::string_view kText = "No response from remote to our capabilities (T101 expiry)";
    LogLine(LogLevel::kWarning) << kText;
    FailStartup(H323CallEndReason::kStartupFailed, kText);
    return true;
  }
  LogLine(LogLevel::kWarning) << "Remote rejected our capabilities";
  FailStartup(H323CallEndReason::kCapabilitiesRejected, {});
  return true;
}

bool H245ControlEntity::OnDetermineConfirm(EventPtr& event) {
  // An indeterminate status is stored as well, but CheckStartup doesn't accept it and goes on
  // waiting.
  status_ = event->As<H245PrimitiveEvent>().status;
  LogLine() << "Master-slave determination procedure succeeded: status = "
            << Blue(GetStatusName(status_));
  CheckStartup();
  return true;
}

bool H245ControlEntity::OnDetermineReject(EventPtr& /*event*/) {
  LogLine(LogLevel::kWarning) << "Master-slave determination procedure failed";
  FailStartup(H323CallEndReason::kStartupFailed,
              "Master-slave determination procedure rejected by remote");
  return true;
}

bool H245ControlEntity::OnDetermineError(EventPtr& event) {
  const H245Error& error = event->As<H245PrimitiveEvent>().error;
  // One text serves both the log and the details of the end reason.
  const std::string text =
      Format("Master-slave determination procedure error %lu: %s", error.code, error.text);
  LogLine(LogLevel::kWarning) << text;
  FailStartup(H323CallEndReason::kStartupFailed, text);
  return true;
}

// The three answers may come in any order, so each handler calls this and the last one succeeds.
// For example, after the determination and the peer's set nothing happens yet; the confirmation of
// our own set then completes the start-up. The state changes before the call is told, so that the
// finish is reported once.
void H245ControlEntity::CheckStartup() {
  if (IsStartingUp() && remoteCapabilitiesReceived_ && localCapabilitiesConfirmed_ &&
      status_ != MasterSlaveStatus::kIndeterminate) {
    SetState(kOperational);
    call_.OnStartupFinished();
  }
}

void H245ControlEntity::FailStartup(H323CallEndReason reason, std::string_view details) {
  // The precise reason goes to the call ahead of the general one that Shutdown gives. Likewise,
  // the failure event is posted before those of the shutdown.
  call_.SetEndReasonCode(reason, details);
  TellCall(H323_EVENT_H245_FAILURE);
  Shutdown();
}

// Does nothing but log unless the entity is starting up or operational. During start-up the end
// session command is sent at once. In kOperational the logical channels close first, and
// EndSession sends the command afterwards.
void H245ControlEntity::Shutdown() {
  LogLine() << "Initiating H.245 channel shutdown";
  if (!IsStartingUp() && GetState() != kOperational) {
    return;
  }
  call_.SetEndReasonCode(H323CallEndReason::kControlChannelClosed,
                         "You have requested H.245 channel shutdown.");
  if (IsStartingUp()) {
    SendEndSessionCommand();
    AwaitEndSessionCommand();
  } else {
    CloseChannels();
  }
}

// Second half of a shutdown from kOperational, for when the channels are closed. It leaves
// kClosingChannels, so a repeated call doesn't send the command twice.
void H245ControlEntity::EndSession() {
  if (GetState() == kClosingChannels) {
    SendEndSessionCommand();
    AwaitEndSessionCommand();
  }
}

// The peer that has sent it answers nothing more, so its channels are not asked to close.
bool H245ControlEntity::OnEndSessionCommand(EventPtr& /*event*/) {
  constexpr std::string_view kDetails = "Other party closed H.245 channel using EndSessionCommand";
  LogLine() << "End Session Command received";
  // The same command means a failed start-up or a normal end, depending on the state. In other
  // states, such as while awaiting the answer to our own command, no reason is given here.
  if (IsStartingUp()) {
    call_.SetEndReasonCode(H323CallEndReason::kStartupFailed, kDetails);
  } else if (GetState() == kOperational) {
    call_.SetEndReasonCode(H323CallEndReason::kNormal, kDetails);
  }
  EndNow();
  return true;
}

// In kAwaitingEndSession our command has already gone out, so only Close remains. From other open
// states, kClosingChannels included, the channels are dropped without asking the peer and the
// command is sent first.
void H245ControlEntity::EndNow() {
  if (GetState() == kClosed) {
    return;
  }
  if (GetState() != kAwaitingEndSession) {
    call_.DropChannels();
    SendEndSessionCommand();
  }
  Close();
}

bool H245ControlEntity::OnEndSessionTimeout(EventPtr& /*event*/) {
  LogLine(LogLevel::kWarning) << "Get tired while waiting for end session command from remote. "
                                 "Assuming H.245 channel closed.";
  // The peer's silence is treated like its answer: the call gets the same final event.
  Close();
  return true;
}

bool H245ControlEntity::OnRemoteCapabilitiesTimeout(EventPtr& /*event*/) {
  constexpr std::string_view kDetails = "Other party has not sent its capabilities";
  LogLine(LogLevel::kWarning) << kDetails;
  FailStartup(H323CallEndReason::kStartupFailed, kDetails);
  return true;
}

// With the transport gone, no end session command is sent and none is awaited.
void H245ControlEntity::OnTransportClosed(int error) {
  if (GetState() != kClosed) {
    call_.SetEndReasonCode(H323CallEndReason::kControlChannelLost, GetTransportErrorText(error));
    Close();
  }
}

void H245ControlEntity::CloseChannels() {
  // Set before the event is posted, because EndSession acts only in this state.
  SetState(kClosingChannels);
  TellCall(H323_EVENT_CLOSE_LOGICAL_CHANNELS);
}

void H245ControlEntity::SendEndSessionCommand() {
  call_.SendToH245(std::make_unique<H245MessageEvent>(CreateEndSessionCommand()));
}

void H245ControlEntity::AwaitEndSessionCommand() {
  // The expiry of the timer is handled in this state alone.
  SetState(kAwaitingEndSession);
  endSessionTimer_.Start(kEndSessionTimeoutMs);
}

// Reached here only from states other than kClosed, so the final event is posted once. Both timers
// are stopped whichever wait was on.
void H245ControlEntity::Close() {
  endSessionTimer_.Stop();
  remoteCapabilitiesTimer_.Stop();
  SetState(kClosed);
  TellCall(H323_EVENT_H245_TERMINATED);
}

void H245ControlEntity::TellCall(H323CallEventCode code) {
  // Posted as an event instead of calling the call directly, unlike OnStartupFinished.
  GetProtocol().PostFromAbove(std::make_unique<H323CallEvent>(code));
}

LogStream H245ControlEntity::LogLine(LogLevel level) const {
  return LogH323Call(level, GetProtocol().GetId());
}

std::string GetTransportErrorText(int error) {
  // An error of 0 gives an empty text, so a plain close adds no details to the end reason.
  return error == 0 ? "" : Format("Transport error %d: %s", error, GetSystemErrorText(error));
}

}  // namespace velafon
