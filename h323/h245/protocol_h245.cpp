#include "h323/h245/protocol_h245.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "asn1/built_in_modules.h"
#include "h323/h245/entity_blcse_incoming.h"
#include "h323/h245/entity_cese_incoming.h"
#include "h323/h245/entity_cese_outgoing.h"
#include "h323/h245/entity_lcse_incoming.h"
#include "h323/h245/entity_lcse_outgoing.h"
#include "h323/h245/entity_msdse.h"
#include "h323/h245/entity_rcc_incoming.h"
#include "h323/h245/entity_rcc_outgoing.h"
#include "h323/h245/entity_rtdse.h"
#include "h323/h245/unserved_request.h"

namespace velafon {
namespace {

constexpr uint32_t kN100 = 10;
/// A terminal without a multipoint controller (H.323 table 1).
constexpr uint8_t kTerminalType = 50;

}  // namespace

ProtocolH245::ProtocolH245(std::string name) : Protocol(std::move(name)) {
  AddEntity<EntityRTDSE>(*this, kT105Ms);
  AddEntity<EntityMSDSE>(*this, kTerminalType, kT106Ms, kN100);
  AddEntity<EntityCESEIncoming>(*this);
  AddEntity<EntityCESEOutgoing>(*this, kT101Ms);
  sessionEntities_ = GetEntities();
}

const H245ChannelEntity* ProtocolH245::FindEntity(H245EntityKind kind,
                                                  uint32_t channelNumber) const {
  for (const H245ChannelEntity* entity : GetChannelEntities(channelNumber)) {
    if (H245EntityKind{entity->GetKind()} == kind) {
      return entity;
    }
  }
  return nullptr;
}

std::vector<H245ChannelEntity*> ProtocolH245::GetChannelEntities(uint32_t channelNumber) const {
  std::vector<H245ChannelEntity*> entities;
  for (auto [entry, end] = channelEntities_.equal_range(channelNumber); entry != end; ++entry) {
    entities.push_back(entry->second);
  }
  return entities;
}

// A peer can name 65535 channels, so an event is not offered to the entities of other channels.
bool ProtocolH245::DispatchToEntities(EventPtr& event) {
  if (event->GetType() == EVENT_TIMER) {
    return Protocol::DispatchToEntities(event);
  }
  const auto takes = [&event](Entity* entity) { return entity->HandleEvent(event); };
  if (std::ranges::any_of(sessionEntities_, takes)) {
    return true;
  }
  const uint32_t number = GetChannelNumber(*event);
  std::vector<H245ChannelEntity*> entities = GetChannelEntities(number);
  // A number may have served both kinds of incoming channel; a close is meant for the open one.
  std::ranges::partition(entities, &H245ChannelEntity::IsInProcedure);
  if (std::ranges::any_of(entities, takes)) {
    return true;
  }
  // H.245 acknowledges the close of a channel that is not open, so the peer does not wait.
  if (event->GetType() == EVENT_H245_MESSAGE && event->GetCode() == kCloseLogicalChannel) {
    Answer("closeLogicalChannelAck", number);
    return true;
  }
  return false;
}

bool ProtocolH245::HasOutgoingChannel(uint32_t channelNumber) const {
  const H245ChannelEntity* entity = FindEntity(H245EntityKind::kLCSEOutgoing, channelNumber);
  return entity != nullptr && entity->IsInProcedure();
}

void ProtocolH245::Answer(std::string_view response, uint32_t channelNumber,
                          std::string_view cause) {
  ASN1Builder message(kH245Module, "MultimediaSystemControlMessage");
  const ASN1Slot body = message["response"][response];
  body["forwardLogicalChannelNumber"] = channelNumber;
  if (!cause.empty()) {
    body["cause"].Select(cause);
  }
  SendDown(std::make_unique<H245MessageEvent>(message.Take()));
}

template <typename T, typename... Timeout>
void ProtocolH245::ProvideEntity(uint32_t channelNumber, Timeout... timeoutMs) {
  if (!FindEntity(T::kKind, channelNumber)) {
    channelEntities_.emplace(channelNumber, &AddEntity<T>(*this, channelNumber, timeoutMs...));
  }
}

EventPtr ProtocolH245::FilterEvent(EventPtr event, bool /*fromAbove*/) {
  if (event->GetType() == EVENT_H245_PRIMITIVE) {
    OnPrimitive(event->As<H245PrimitiveEvent>());
  } else if (event->GetType() == EVENT_H245_MESSAGE && !OnMessage(event->As<H245MessageEvent>())) {
    return nullptr;
  }
  return event;
}

void ProtocolH245::OnPrimitive(const H245PrimitiveEvent& primitive) {
  const uint32_t number = primitive.channel.number;
  if (primitive.GetCode() == LCSE_ESTABLISH_REQUEST) {
    ProvideEntity<EntityLCSEOutgoing>(number, kT103Ms);
    ProvideEntity<EntityRCCIncoming>(number);
  } else if (primitive.GetCode() == RCC_CLOSE_REQUEST) {
    ProvideEntity<EntityRCCOutgoing>(number, kT108Ms);
  }
}

bool ProtocolH245::OnMessage(const H245MessageEvent& message) {
  // FunctionNotUnderstood can carry only a request, a response or a command.
  if (message.GetCode() == kH245UnknownKind) {
    return false;
  }
  const bool ofLaterVersion = message.View().GetSelected().GetSelectedName().empty();
  if (ofLaterVersion && !message.View()["indication"]) {
    SendDown(std::make_unique<H245MessageEvent>(CreateFunctionNotUnderstood(message.View())));
    return false;
  }
  if (ASN1ValuePtr refusal = CreateRefusal(message.View())) {
    SendDown(std::make_unique<H245MessageEvent>(std::move(refusal)));
    return false;
  }
  const uint32_t number = GetChannelNumber(message);
  if (OpensBidirectionalChannel(message)) {
    ProvideEntity<EntityBLCSEIncoming>(number, kT103Ms);
  } else if (message.GetCode() == kOpenLogicalChannel) {
    ProvideEntity<EntityLCSEIncoming>(number);
    ProvideEntity<EntityRCCOutgoing>(number, kT108Ms);
  } else if (message.GetCode() == kRequestChannelClose) {
    if (!HasOutgoingChannel(number)) {
      Answer("requestChannelCloseReject", number, "unspecified");
      return false;
    }
    ProvideEntity<EntityRCCIncoming>(number);
  }
  return true;
}

}  // namespace velafon
