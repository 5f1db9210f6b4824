#include "h323/channels/logical_channel_manager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/format.h"
#include "h323/call_log.h"
#include "h323/channels/logical_channel_factory_manager.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/message.h"

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {LogicalChannelManager::kNoError, "no error"},
    {LogicalChannelManager::kInvalidState, "invalid state"},
    {LogicalChannelManager::kInvalidParameter, "invalid parameter"},
};

bool ConcernsChannel(uint32_t code) {
  return (code >= LCSE_ESTABLISH_REQUEST && code <= LCSE_ERROR_INDICATION) ||
         (code >= RCC_CLOSE_REQUEST && code <= RCC_REJECT_INDICATION);
}

}  // namespace

using enum LogicalChannelManagerState;

LogicalChannelManager::LogicalChannelManager(ProtocolId callId)
    : LastError(kErrorNames), callId_(callId) {}

std::string LogicalChannelManager::GetStateName(LogicalChannelManagerState state) {
  static constexpr NamedCode kNames[] = {
      {kAwaitingControlChannel, "AwaitingControlChannel"},
      {kOperational, "Operational"},
      {kClosingChannels, "ClosingChannels"},
      {kClosed, "Closed"},
  };
  return NameOf(kNames, state);
}

std::vector<Ref<LogicalChannel>> LogicalChannelManager::GetChannels(uint32_t mask) const {
  std::vector<Ref<LogicalChannel>> channels = channels_;
  std::erase_if(channels, [mask](const auto& channel) { return (channel->GetKind() & mask) == 0; });
  return channels;
}

Ref<LogicalChannel> LogicalChannelManager::FindActiveIncomingAudio() const {
  for (const Ref<LogicalChannel>& channel : GetChannels(kIncomingChannel)) {
    if (channel->GetState() == LogicalChannelState::kActive &&
        channel->GetMediaType() == ChannelMediaType::kAudio) {
      return channel;
    }
  }
  return nullptr;
}

bool LogicalChannelManager::AttachChannel(const Ref<LogicalChannel>& channel) {
  if (!channel) {
    return Fail(kInvalidParameter, "operation AttachChannel, channel ptr is NULL");
  }
  if (state_ != kOperational) {
    return FailInState("AttachChannel");
  }
  if (std::ranges::find(channels_, channel) == channels_.end()) {
    channels_.push_back(channel);
    channel->AddListener(this);
    channel->SetLogicalChannelManager(*this);
  }
  return true;
}

bool LogicalChannelManager::ControlChannelReady() {
  if (state_ != kAwaitingControlChannel) {
    return FailInState("ControlChannelReady");
  }
  state_ = kOperational;
  Notify({LogicalChannelManagerEvent::kOperational});
  return true;
}

bool LogicalChannelManager::OnPrimitive(const H245PrimitiveEvent& primitive) {
  if (primitive.GetCode() == LCSE_ESTABLISH_INDICATION) {
    return OnEstablishIndication(primitive);
  }
  // The phone's audio goes one way a channel. The peer is told so, rather than left waiting.
  if (primitive.GetCode() == BLCSE_ESTABLISH_INDICATION) {
    SendPrimitive(std::make_unique<H245PrimitiveEvent>(
        BLCSE_RELEASE_REQUEST, primitive.channel,
        CreateOpenLogicalChannelRejectCause("unsuitableReverseParameters")));
    return true;
  }
  if (!ConcernsChannel(primitive.GetCode())) {
    return false;
  }
  for (const Ref<LogicalChannel>& channel : GetChannels(kAnyChannel)) {
    if (channel->OnPrimitive(primitive)) {
      return true;
    }
  }
  // A channel of ours that H.245 still knows has ended here already: the peer has its wish.
  if (primitive.GetCode() == RCC_CLOSE_INDICATION) {
    SendPrimitive(std::make_unique<H245PrimitiveEvent>(RCC_CLOSE_RESPONSE, primitive.channel));
  }
  return true;
}

bool LogicalChannelManager::OnEstablishIndication(const H245PrimitiveEvent& indication) {
  if (state_ != kOperational || GetChannelCount(kIncomingChannel) >= kMaxIncomingChannels) {
    RejectChannel(indication.channel);
    return true;
  }
  const ASN1View dataType = ASN1View(indication.first)["dataType"];
  if (!dataType || !FindSubsystem(kLogicalChannelFactoryManagerName)) {
    return false;
  }
  const Ref<LogicalChannel> channel = CreateIncomingChannel(indication);
  if (!channel) {
    RejectChannel(indication.channel);
  } else if (AttachChannel(channel) && !channel->Open()) {
    LogH323Call(LogLevel::kError, callId_) << "Failed to open " << Blue(GetDataTypeName(dataType))
                                           << " incoming channel: " << channel->GetLastErrorText();
    // A channel that has closed itself has given the peer its own cause.
    if (channel->GetState() != LogicalChannelState::kClosed) {
      channel->CloseNow();
      RejectChannel(indication.channel);
    }
  }
  return true;
}

Ref<LogicalChannel> LogicalChannelManager::CreateIncomingChannel(
    const H245PrimitiveEvent& indication) const {
  const ASN1View request = indication.first;
  const Ref<LogicalChannelFactory> factory =
      FindSubsystem(kLogicalChannelFactoryManagerName)
          ->FindFactory(request["dataType"], ChannelDirection::kIncoming);
  Ref<LogicalChannel> channel =
      factory ? factory->CreateIncoming(callId_, indication.channel.number, request) : nullptr;
  if (!channel) {
    LogH323Call(LogLevel::kError, callId_)
        << "Failed to accept " << Blue(GetDataTypeName(request["dataType"])) << " incoming channel"
        << (factory ? ": " + factory->GetLastErrorText() : "");
  }
  return channel;
}

void LogicalChannelManager::RejectChannel(LogicalChannelId id) {
  SendPrimitive(std::make_unique<H245PrimitiveEvent>(
      LCSE_RELEASE_REQUEST, id, CreateOpenLogicalChannelRejectCause("unspecified")));
}

void LogicalChannelManager::SendPrimitive(H245PrimitivePtr primitive) {
  Notify({.code = LogicalChannelManagerEvent::kSendPrimitive, .primitive = std::move(primitive)});
}

void LogicalChannelManager::CloseChannels() {
  if (state_ != kOperational) {
    return;
  }
  state_ = kClosingChannels;
  for (const Ref<LogicalChannel>& channel : GetChannels(kAnyChannel)) {
    channel->Close();
  }
}

void LogicalChannelManager::Close() {
  if (std::exchange(state_, kClosed) == kClosed) {
    return;
  }
  for (const Ref<LogicalChannel>& channel : std::exchange(channels_, {})) {
    channel->RemoveListener(this);
    channel->CloseNow();
  }
  Notify({LogicalChannelManagerEvent::kClosed});
}

void LogicalChannelManager::OnChannelEvent(LogicalChannelEvent event, LogicalChannel& channel) {
  if (event == LogicalChannelEvent::kOpened) {
    Notify({LogicalChannelManagerEvent::kChannelOpened, &channel});
  } else if (event == LogicalChannelEvent::kClosed) {
    channel.RemoveListener(this);
    std::erase(channels_, &channel);
    if (channels_.empty()) {
      if (state_ == kClosingChannels) {
        state_ = kOperational;
      }
      Notify({LogicalChannelManagerEvent::kNoChannelLeft});
    }
  }
}

bool LogicalChannelManager::FailInState(std::string_view operation) {
  return Fail(kInvalidState, Format("operation %s, in state %s", operation, GetStateName(state_)));
}

void LogicalChannelManager::Notify(LogicalChannelManagerEvent event) {
  listeners_.Notify(&LogicalChannelManagerListener::OnManagerEvent, event);
}

}  // namespace velafon
