#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/event.h"
#include "core/state_table.h"

namespace velafon {

class Protocol;

/// A state machine inside a protocol, described by its state table. Subclasses number their states
/// in a plain enum that starts at kFirstState.
class Entity {
 public:
  static constexpr uint32_t kFirstState = 256;
  static constexpr uint32_t kNoState = 0xFFF0;

  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() = default;

  /// True if the entity took the event; otherwise it is still the caller's.
  virtual bool HandleEvent(EventPtr& event);

  Protocol& GetProtocol() const { return protocol_; }
  uint32_t GetState() const { return state_; }
  /// A number by which a protocol can pick out the entities of one class.
  uint32_t GetKind() const { return kind_; }

 protected:
  /// The entity's own timer events are accepted without being listed.
  explicit Entity(Protocol& protocol, Code state = kNoState,
                  std::initializer_list<EventType> acceptedTypes = {})
      : protocol_(protocol), state_(state.value), acceptedTypes_(acceptedTypes) {}

  virtual const StateTableEntry* GetStateTable() const = 0;
  virtual bool IsEventAccepted(const Event& event) const;
  bool DispatchByStateTable(EventPtr& event);

  /// For an entity whose states are those of something else, numbered from 0.
  static constexpr uint32_t StateFor(Code modelled) { return kFirstState + modelled.value; }
  template <typename State>
  State ModelledState() const {
    return static_cast<State>(state_ - kFirstState);
  }

  void RegisterEventType(EventType type) { acceptedTypes_.push_back(type); }
  void SetState(Code state) { state_ = state.value; }
  void SetKind(Code kind) { kind_ = kind.value; }

 private:
  Protocol& protocol_;
  uint32_t state_;
  uint32_t kind_ = 0;
  std::vector<EventType> acceptedTypes_;
};

}  // namespace velafon
