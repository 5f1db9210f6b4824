/*
 * Runs an entity's state table: the first row that matches state, type and code decides, so
 * specific rows must stand before those with kAny.
 */
#include "core/entity.h"

#include <algorithm>

namespace velafon {
namespace {

bool Matches(uint32_t pattern, uint32_t value) {
  return pattern == kAny || pattern == value;
}

}  // namespace

bool Entity::HandleEvent(EventPtr& event) {
  return event && (event->GetType() == EVENT_TIMER || IsEventAccepted(*event)) &&
         DispatchByStateTable(event);
}

bool Entity::IsEventAccepted(const Event& event) const {
  return std::ranges::find(acceptedTypes_, event.GetType()) != acceptedTypes_.end();
}

bool Entity::DispatchByStateTable(EventPtr& event) {
  using enum StateTableEntryKind;
  for (const StateTableEntry* row = GetStateTable(); row->kind != EntryEnd; ++row) {
    if (Matches(row->state, state_) && Matches(row->eventType, event->GetType()) &&
        Matches(row->eventCode, event->GetCode())) {
      // A matching row that is no call reports the event as taken without doing anything. If a
      // handler returns false, no later row is tried.
      return row->kind != EntryCall || row->handler(*this, event);
    }
  }
  return false;
}

}  // namespace velafon
