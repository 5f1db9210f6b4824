#include "core/protocol.h"

#include <algorithm>
#include <thread>

#include "core/entity_timer.h"
#include "core/format.h"
#include "core/id_map.h"
#include "core/protocol_driver.h"

namespace velafon {
namespace {

IdMap<Protocol*>& LiveProtocols() {
  static IdMap<Protocol*> protocols;
  return protocols;
}

void PostInto(EventQueue* queue, EventPtr event, bool urgent = false) {
  if (!queue || !event) {
    return;
  }
  if (urgent) {
    queue->PostUrgent(std::move(event));
  } else {
    queue->Post(std::move(event));
  }
}

}  // namespace

Protocol::Protocol(std::string name)
    : name_(std::move(name)), protocolId_(LiveProtocols().Allocate(this)) {}

Protocol::~Protocol() {
  // First, so that nothing the entities do as they go can find what is left of the protocol.
  LiveProtocols().Release(protocolId_);
  RemoveAllEntities();
}

Protocol* Protocol::FindById(ProtocolId id) {
  return LiveProtocols().Lookup(id);
}

size_t Protocol::GetLiveCount() {
  return LiveProtocols().GetCount();
}

size_t Protocol::CountWaitingEvents() {
  size_t count = 0;
  for (const auto& [id, protocol] : LiveProtocols()) {
    count += protocol->fromAbove_.GetCount() + protocol->fromBelow_.GetCount();
  }
  return count;
}

std::string Protocol::DumpAll() {
  std::string text = Format("%u protocol(s) exists:\n", GetLiveCount());
  size_t number = 0;
  for (const auto& [id, protocol] : LiveProtocols()) {
    text += FormatProtocolLine(++number, *protocol);
  }
  return text;
}

void Protocol::MarkDead() {
  dead_ = true;
  WakeDriver();
}

void Protocol::Stack(Protocol& upper, Protocol& lower) {
  upper.SetLower(lower);
  lower.SetUpper(upper);
}

void Protocol::SetUpper(Protocol& upper) {
  upLink_ = {upper.protocolId_, &upper.fromBelow_};
}

void Protocol::SetLower(Protocol& lower) {
  downLink_ = {lower.protocolId_, &lower.fromAbove_};
}

void Protocol::LinkPeers(Protocol& other) {
  downLink_ = {other.protocolId_, &other.fromBelow_};
  other.downLink_ = {protocolId_, &fromBelow_};
}

void Protocol::Unlink(bool up, bool down) {
  if (up) {
    upLink_ = {};
  }
  if (down) {
    downLink_ = {};
  }
}

size_t Protocol::CountUnreadAbove() const {
  size_t count = 0;
  for (const Protocol* lower = this; const EventQueue* queue = lower->GetUpLink();) {
    count += queue->GetCount();
    const Protocol* upper = FindById(lower->upLink_.owner);
    if (queue != &upper->fromBelow_ || upper->downLink_.owner != lower->protocolId_) {
      break;
    }
    lower = upper;
  }
  return count;
}

void Protocol::SendUp(EventPtr event) {
  PostInto(GetUpLink(), std::move(event));
}

void Protocol::SendDown(EventPtr event) {
  PostInto(GetDownLink(), std::move(event));
}

void Protocol::PostFromAbove(EventPtr event, bool urgent) {
  PostInto(&fromAbove_, std::move(event), urgent);
}

void Protocol::PostFromBelow(EventPtr event, bool urgent) {
  PostInto(&fromBelow_, std::move(event), urgent);
}

void Protocol::Step() {
  StepFromAbove();
  StepFromBelow();
}

void Protocol::StepFromAbove() {
  if (EventPtr event = FilterAndDispatch(PopFromAbove(), true)) {
    SendDown(std::move(event));
  }
}

void Protocol::StepFromBelow() {
  if (EventPtr event = FilterAndDispatch(PopFromBelow(), false)) {
    SendUp(std::move(event));
  }
}

EventPtr Protocol::FilterAndDispatch(EventPtr event, bool fromAbove) {
  if (!event) {
    return nullptr;
  }
  // What the event brings about is charged to the connection whose work it carries.
  const ConnectionBudget::Scope scope(event->GetBudget());
  event = FilterEvent(std::move(event), fromAbove);
  if (event && DispatchToEntities(event)) {
    // What it still holds goes with it here, as that connection's work too.
    event.reset();
    return nullptr;
  }
  return event;
}

EventPtr Protocol::FilterEvent(EventPtr event, bool /*fromAbove*/) {
  return event;
}

bool Protocol::DispatchToEntities(EventPtr& event) {
  ++dispatchDepth_;
  const bool taken = OfferToEntities(event);
  if (--dispatchDepth_ == 0 && !removedEntities_.empty()) {
    std::erase(entities_, nullptr);
    const auto removed = std::exchange(removedEntities_, {});
  }
  return taken;
}

bool Protocol::OfferToEntities(EventPtr& event) {
  const Entity* target =
      event->GetType() == EVENT_TIMER ? event->As<EntityTimerEvent>().target : nullptr;
  // By index, because a handler may add entities.
  for (size_t i = 0; i < entities_.size(); ++i) {  // NOLINT(modernize-loop-convert)
    Entity* entity = entities_[i].get();
    if (entity && (!target || entity == target) && entity->HandleEvent(event)) {
      return true;
    }
  }
  return target != nullptr;
}

void Protocol::RemoveEntity(const Entity& entity) {
  const auto found = std::ranges::find(entities_, &entity, &std::unique_ptr<Entity>::get);
  if (found == entities_.end()) {
    return;
  }
  std::unique_ptr<Entity> removed = std::move(*found);
  if (dispatchDepth_ > 0) {
    removedEntities_.push_back(std::move(removed));
  } else {
    entities_.erase(found);
  }
}

void Protocol::RemoveAllEntities() {
  for (const Entity* entity : GetEntities()) {
    RemoveEntity(*entity);
  }
}

std::vector<Entity*> Protocol::GetEntities() const {
  std::vector<Entity*> entities;
  for (const auto& entity : entities_) {
    if (entity) {
      entities.push_back(entity.get());
    }
  }
  return entities;
}

void Protocol::OnQueueChanged(EventQueue& queue) {
  if (&queue == &fromAbove_) {
    OnFromAboveQueueChanged();
  } else {
    OnFromBelowQueueChanged();
  }
}

void Protocol::NoteWork() {
  if (driver_) {
    driver_->MarkReady(*this);
  }
}

void Protocol::WakeDriver() {
  if (driver_) {
    driver_->MarkReady(*this);
    driver_->Wake();
  }
}

void Protocol::ReflectFromAbove() {
  if (EventPtr event = PopFromAbove()) {
    SendUp(std::move(event));
  }
}

void Protocol::ReflectFromBelow() {
  if (EventPtr event = PopFromBelow()) {
    SendDown(std::move(event));
  }
}

void Protocol::Yield() const {
  if (IsIdle()) {
    std::this_thread::yield();
  }
}

std::string FormatProtocolLine(size_t number, const Protocol& protocol) {
  return Format("  %lu: [%lu] \"%s\"\n", number, protocol.GetId(), protocol.GetName());
}

}  // namespace velafon
