#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>

#include "core/event.h"

namespace velafon {

class Protocol;

/// Events waiting for a protocol, which is told of every post once the queue's lock is released.
class EventQueue {
 public:
  explicit EventQueue(Protocol* owner = nullptr) : owner_(owner) {}

  void Post(EventPtr event);
  /// Puts the event before all others.
  void PostUrgent(EventPtr event);

  /// Null if the queue is empty.
  EventPtr Pop();
  Event* Peek() const;
  void Clear();

  size_t GetCount() const { return count_.load(std::memory_order_relaxed); }
  bool IsEmpty() const { return GetCount() == 0; }

  /// Lets `function` change the waiting events in place. It must not use the queue.
  template <typename Function>
  void ForEach(Function function) {
    const std::lock_guard lock(mutex_);
    for (const EventPtr& event : events_) {
      function(*event);
    }
  }

 private:
  void Insert(EventPtr event, bool urgent);

  Protocol* owner_;
  mutable std::mutex mutex_;
  std::deque<EventPtr> events_;
  std::atomic<size_t> count_ = 0;
};

}  // namespace velafon
