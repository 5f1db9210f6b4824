#include "h323/channels/logical_channel.h"

#include <memory>
#include <utility>

#include "h323/channels/logical_channel_manager.h"
#include "h323/channels/logical_channel_number_dispenser.h"

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {LogicalChannel::kNoError, "no error"},
    {LogicalChannel::kInvalidState, "invalid state"},
    {LogicalChannel::kNotAttached, "not attached to manager"},
    {LogicalChannel::kAlreadyAttached, "already attached to manager"},
    {LogicalChannel::kDataTypeNotSupported, "data type not supported"},
    {LogicalChannel::kNoMediaSession, "failed to create multimedia session"},
    {LogicalChannel::kNoRTPChannel, "failed to create RTP channel"},
    {LogicalChannel::kCapabilityRefused, "failed to set channel capability"},
    {LogicalChannel::kInternalError, "internal error"},
};

}  // namespace

using enum LogicalChannelState;

LogicalChannel::LogicalChannel(ProtocolId callId, LogicalChannelId id, ASN1ValuePtr dataType)
    : LastError(kErrorNames), callId_(callId), id_(id), dataType_(std::move(dataType)) {}

LogicalChannel::~LogicalChannel() {
  LogicalChannelNumberDispenser* dispenser = FindSubsystem(kLogicalChannelNumberDispenserName);
  if (dispenser && IsOutgoing()) {
    dispenser->Release(id_.number);
  }
}

bool LogicalChannel::SetLogicalChannelManager(LogicalChannelManager& manager) {
  if (state_ != kCreated || manager_) {
    return Fail(state_ != kCreated ? kInvalidState : kAlreadyAttached,
                "operation SetLogicalChannelManager");
  }
  manager_ = &manager;
  return true;
}

std::string LogicalChannel::GetStateName(LogicalChannelState state) {
  static constexpr NamedCode kNames[] = {
      {kCreated, "Created"}, {kAwaitingEstablishment, "AwaitingEstablishment"},
      {kActive, "Active"},   {kAwaitingClose, "AwaitingClose"},
      {kClosed, "Closed"},
  };
  return NameOf(kNames, state);
}

void LogicalChannel::SetState(LogicalChannelState state) {
  state_ = state;
  if (state == kClosed) {
    manager_ = nullptr;
  }
}

void LogicalChannel::Notify(LogicalChannelEvent event) {
  const Ref self(this);
  listeners_.Notify(&LogicalChannelListener::OnChannelEvent, event, *this);
}

void LogicalChannel::Send(H245PrimitiveCode code, ASN1ValuePtr value) {
  if (manager_) {
    manager_->SendPrimitive(std::make_unique<H245PrimitiveEvent>(code, id_, std::move(value)));
  }
}

}  // namespace velafon
