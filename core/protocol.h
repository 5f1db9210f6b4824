#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/entity.h"
#include "core/event.h"
#include "core/event_queue.h"

namespace velafon {

class ProtocolDriver;

/// Never 0, and not reused while anyone could remember it. A call's identifier is its protocol's.
using ProtocolId = uint32_t;

/// Base of everything that reacts to events: layers, calls, transactions and connections. It has a
/// queue for events from above and one for events from below, links to its neighbours' queues, and
/// entities that do the work. An event that no entity takes travels on in its direction.
class Protocol {
 public:
  /// What a protocol made for the work of a connection, such as a transaction, costs that
  /// connection's budget while it lives: its queues, links and entities.
  static constexpr size_t kBudgetCost = 2048;

  explicit Protocol(std::string name);
  Protocol(const Protocol&) = delete;
  Protocol& operator=(const Protocol&) = delete;
  virtual ~Protocol();

  /// Null once the protocol has been destroyed.
  static Protocol* FindById(ProtocolId id);
  static size_t GetLiveCount();
  /// The events in the queues of all the protocols that exist.
  static size_t CountWaitingEvents();
  static std::string DumpAll();

  ProtocolId GetId() const { return protocolId_; }
  const std::string& GetName() const { return name_; }
  ProtocolDriver* GetDriver() const { return driver_; }

  /// Ends the protocol's life: its driver steps it no more, then detaches and destroys it.
  void MarkDead();
  bool IsDead() const { return dead_; }

  // A link to a protocol that has been destroyed is no link.

  /// Links two protocols both ways.
  static void Stack(Protocol& upper, Protocol& lower);
  /// These link one way only, so that several protocols can send into one neighbour.
  void SetUpper(Protocol& upper);
  void SetLower(Protocol& lower);
  /// What either sends down reaches the other from below.
  void LinkPeers(Protocol& other);
  void Unlink(bool up = true, bool down = true);

  /// Without a link the event is dropped.
  virtual void SendUp(EventPtr event);
  virtual void SendDown(EventPtr event);

  /// These put an event into the protocol's own queues; an urgent one goes first.
  void PostFromAbove(EventPtr event, bool urgent = false);
  void PostFromBelow(EventPtr event, bool urgent = false);
  EventPtr PopFromAbove() { return fromAbove_.Pop(); }
  EventPtr PopFromBelow() { return fromBelow_.Pop(); }

  bool IsIdle() const { return fromAbove_.IsEmpty() && fromBelow_.IsEmpty(); }
  /// The events still to be worked on of all that this protocol has sent up: in the queue above it
  /// and in those of the layers stacked both ways on that one. A layer that decodes at once passes
  /// its work on to the next, so the queue above alone can be empty during a flood.
  size_t CountUnreadAbove() const;
  virtual bool HasPendingEvents() const { return !IsIdle(); }

  /// Called by the driver once, before the first step. Overrides call this first.
  virtual void Initialize() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }

  /// Handles one event from above, then one from below.
  virtual void Step();

  /// Called by the driver as it lets go of the protocol, while the protocol is still whole.
  virtual void OnDetach() {}

  /// Makes an entity that the protocol owns. Entities are offered events in this order.
  template <typename T, typename... Arguments>
  T& AddEntity(Arguments&&... arguments) {
    auto entity = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    T& added = *entity;
    entities_.push_back(std::move(entity));
    return added;
  }
  /// Destroys an entity; during a dispatch, as soon as that is over.
  void RemoveEntity(const Entity& entity);
  std::vector<Entity*> GetEntities() const;

 protected:
  /// True if an entity took the event. A timer event goes to its own entity only, and always counts
  /// as taken.
  virtual bool DispatchToEntities(EventPtr& event);

  /// Sees each event before the entities do. Returns what is to be dispatched, or null.
  virtual EventPtr FilterEvent(EventPtr event, bool fromAbove);

  /// Called after every post. By default they wake the driver.
  virtual void OnQueueChanged(EventQueue& queue);
  virtual void OnFromAboveQueueChanged() { WakeDriver(); }
  virtual void OnFromBelowQueueChanged() { WakeDriver(); }
  void WakeDriver();

  /// These send one waiting event back where it came from.
  void ReflectFromAbove();
  void ReflectFromBelow();

  /// Gives up the time slice if there is nothing to do.
  void Yield() const;

  /// For the destructor of a subclass whose entities use its members as they go.
  void RemoveAllEntities();

  /// Handles one event from above: the first half of a step.
  void StepFromAbove();
  /// Handles one event from below: the second half.
  void StepFromBelow();

  EventQueue& GetFromAboveQueue() { return fromAbove_; }
  EventQueue& GetFromBelowQueue() { return fromBelow_; }
  EventQueue* GetUpLink() const { return upLink_.Get(); }
  EventQueue* GetDownLink() const { return downLink_.Get(); }

 private:
  friend class EventQueue;
  friend class ProtocolDriver;

  struct Link {
    ProtocolId owner = 0;
    EventQueue* queue = nullptr;

    EventQueue* Get() const { return FindById(owner) ? queue : nullptr; }
  };

  /// Called by an own queue at every post, before OnQueueChanged: the driver is to look at the
  /// protocol in its next pass, whether or not that override wakes it.
  void NoteWork();

  EventPtr FilterAndDispatch(EventPtr event, bool fromAbove);
  bool OfferToEntities(EventPtr& event);

  std::string name_;
  ProtocolId protocolId_;
  EventQueue fromAbove_{this};
  EventQueue fromBelow_{this};
  Link upLink_;
  Link downLink_;
  std::vector<std::unique_ptr<Entity>> entities_;  // Has gaps during a dispatch.
  std::vector<std::unique_ptr<Entity>> removedEntities_;
  int dispatchDepth_ = 0;
  ProtocolDriver* driver_ = nullptr;
  uint64_t driverPlace_ = 0;  // Where the driver keeps it.
  bool initialized_ = false;
  bool dead_ = false;
  ConnectionBudget::Charge charge_ = ConnectionBudget::Charge::ToCurrent(kBudgetCost);
};

/// Points to a protocol that someone else owns, usually a driver, and is null once that protocol
/// has been destroyed.
template <typename T>
class ProtocolHandle {
 public:
  ProtocolHandle() = default;
  ProtocolHandle(T* protocol) : id_(protocol ? protocol->GetId() : 0) {}

  T* Get() const { return static_cast<T*>(Protocol::FindById(id_)); }
  ProtocolId GetId() const { return id_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Protocol::FindById(id_) != nullptr; }

  /// Marks the protocol dead, if it still exists, and forgets it.
  void MarkDeadAndForget() {
    if (Protocol* protocol = Protocol::FindById(std::exchange(id_, 0))) {
      protocol->MarkDead();
    }
  }

 private:
  ProtocolId id_ = 0;
};

/// One line of a list of protocols: running number, identifier and name.
std::string FormatProtocolLine(size_t number, const Protocol& protocol);

}  // namespace velafon
