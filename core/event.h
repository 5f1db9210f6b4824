#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/connection_budget.h"
#include "core/event_type.h"
#include "core/name_table.h"

namespace velafon {

/// A message between protocols. State tables match its type and code; subclasses add what it
/// carries. It belongs to whoever holds its EventPtr.
class Event {
 public:
  /// What an event costs its connection's budget before what it carries: its own allocation and its
  /// place in a queue.
  static constexpr size_t kBudgetCost = 128;

  explicit Event(EventType type, Code code = 0) : type_(type), code_(code.value) {}
  virtual ~Event() = default;

  EventType GetType() const { return type_; }
  uint32_t GetCode() const { return code_; }

  /// Names the connection that the event came from, where a protocol has several.
  uint32_t GetTag() const { return tag_; }
  void SetTag(uint32_t tag) { tag_ = tag; }

  /// The connection whose work the event carries: the one it was read from or made for. Null for
  /// the phone's own work.
  ConnectionBudget* GetBudget() const { return charge_.GetBudget(); }
  /// For what the event carries beyond its own members, such as a decoded message.
  void AddToCharge(size_t octets) { charge_.Add(octets); }

  /// The event as the class that its type and code stand for.
  template <typename T>
  T& As() {
    assert(dynamic_cast<T*>(this));
    return static_cast<T&>(*this);
  }
  template <typename T>
  const T& As() const {
    assert(dynamic_cast<const T*>(this));
    return static_cast<const T&>(*this);
  }

 protected:
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;

 private:
  EventType type_;
  uint32_t code_;
  uint32_t tag_ = 0;
  ConnectionBudget::Charge charge_ = ConnectionBudget::Charge::ToCurrent(kBudgetCost);
};

using EventPtr = std::unique_ptr<Event>;

/// Takes the event over as the class that its type and code stand for.
template <typename T>
std::unique_ptr<T> TakeAs(EventPtr& event) {
  return std::unique_ptr<T>(&event.release()->As<T>());
}

}  // namespace velafon
