#pragma once

#include <cassert>
#include <cstdint>
#include <memory>

#include "core/event_type.h"
#include "core/name_table.h"

namespace velafon {

/// A message between protocols. State tables match its type and code; subclasses add what it
/// carries. It belongs to whoever holds its EventPtr.
class Event {
 public:
  explicit Event(EventType type, Code code = 0) : type_(type), code_(code.value) {}
  virtual ~Event() = default;

  EventType GetType() const { return type_; }
  uint32_t GetCode() const { return code_; }

  /// Names the connection that the event came from, where a protocol has several.
  uint32_t GetTag() const { return tag_; }
  void SetTag(uint32_t tag) { tag_ = tag; }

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
};

using EventPtr = std::unique_ptr<Event>;

/// Takes the event over as the class that its type and code stand for.
template <typename T>
std::unique_ptr<T> TakeAs(EventPtr& event) {
  return std::unique_ptr<T>(&event.release()->As<T>());
}

}  // namespace velafon
