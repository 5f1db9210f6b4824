/*
 * Keeps events in a deque under a mutex and mirrors its size in an atomic, so that the count can
 * be read without the lock. The owner is told of a post after the lock is released, so it may use
 * the queue from that call.
 */
#include "core/event_queue.h"

#include <utility>

#include "core/protocol.h"

namespace velafon {

void EventQueue::Post(EventPtr event) {
  Insert(std::move(event), false);
}

void EventQueue::PostUrgent(EventPtr event) {
  Insert(std::move(event), true);
}

void EventQueue::Insert(EventPtr event, bool urgent) {
  {
    const std::lock_guard lock(mutex_);
    if (urgent) {
      events_.push_front(std::move(event));
    } else {
      events_.push_back(std::move(event));
    }
    count_.store(events_.size(), std::memory_order_relaxed);
  }
  if (owner_) {
    owner_->NoteWork();
    owner_->OnQueueChanged(*this);
  }
}

EventPtr EventQueue::Pop() {
  const std::lock_guard lock(mutex_);
  if (events_.empty()) {
    return nullptr;
  }
  EventPtr event = std::move(events_.front());
  events_.pop_front();
  count_.store(events_.size(), std::memory_order_relaxed);
  return event;
}

Event* EventQueue::Peek() const {
  const std::lock_guard lock(mutex_);
  return events_.empty() ? nullptr : events_.front().get();
}

// Pops one at a time, so each event is destroyed outside the lock.
void EventQueue::Clear() {
  while (Pop()) {
  }
}

}  // namespace velafon
