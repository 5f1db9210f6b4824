#pragma once

// The rows of which an entity's state table is made. The first row that matches an event wins.

#include <cstdint>

#include "core/event.h"
#include "core/name_table.h"

namespace velafon {

class Entity;

/// Matches any state, event type or event code.
inline constexpr uint32_t kAny = 0xFFFFFFFF;

enum class StateTableEntryKind { EntryCall, EntryIgnore, EntryDiscard, EntryEnd };

struct StateTableEntry {
  StateTableEntryKind kind;
  uint32_t state;
  uint32_t eventType;
  uint32_t eventCode;
  bool (*handler)(Entity&, EventPtr&);
};

namespace state_table {
template <typename T>
bool Call(bool (T::*handler)(EventPtr&), Entity& entity, EventPtr& event) {
  return (static_cast<T&>(entity).*handler)(event);
}
}  // namespace state_table

/// Calls `bool Handler(EventPtr&)`, a member of the entity. It returns true if it took the event,
/// and moves the event out if it wants to keep it; after false the event must still be there.
template <auto Handler>
constexpr StateTableEntry Row(Code state, Code eventType, Code eventCode = kAny) {
  return {
      StateTableEntryKind::EntryCall, state.value, eventType.value, eventCode.value,
      [](Entity& entity, EventPtr& event) { return state_table::Call(Handler, entity, event); }};
}

/// Takes an event that needs no action.
constexpr StateTableEntry IgnoreRow(Code state, Code eventType, Code eventCode = kAny) {
  return {StateTableEntryKind::EntryIgnore, state.value, eventType.value, eventCode.value, nullptr};
}

/// Takes an event that should not have come.
constexpr StateTableEntry DiscardRow(Code state, Code eventType, Code eventCode = kAny) {
  return {StateTableEntryKind::EntryDiscard, state.value, eventType.value, eventCode.value,
          nullptr};
}

constexpr StateTableEntry MakeStateTableEnd() {
  return {StateTableEntryKind::EntryEnd, 0, 0, 0, nullptr};
}

}  // namespace velafon
