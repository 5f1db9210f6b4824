/*
 * Waits with epoll on a thread of its own and hands readiness to the message loop that was current
 * at construction. Poll posts a call to Notify, which looks up the watch and runs its handler on
 * the loop's thread. Only the set of pending ids is shared under the mutex; the map of watches
 * stays with the loop's thread and needs no lock.
 */
#include "platform/descriptor_watcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace velafon {
namespace {

// Add counts up from 1, so no watch has this id.
constexpr DescriptorWatcher::WatchId kStopId = 0;
constexpr int kEventsPerWait = 32;

Readiness ReadinessOf(uint32_t events) {
  const bool broken = events & (EPOLLERR | EPOLLHUP);
  return {.read = broken || (events & EPOLLIN),
          .write = broken || (events & EPOLLOUT),
          .broken = broken};
}

}  // namespace

DescriptorWatcher::DescriptorWatcher()
    : poller_(epoll_create1(EPOLL_CLOEXEC)), stopSignal_(eventfd(0, EFD_CLOEXEC)) {
  epoll_event stop{.events = EPOLLIN, .data = {.u64 = kStopId}};
  if (epoll_ctl(poller_.Get(), EPOLL_CTL_ADD, stopSignal_.Get(), &stop) == 0) {
    // The capture is evaluated here, so Current() names the constructing thread's loop and not one
    // of the new thread.
    thread_ = std::thread([this, &loop = MessageLoop::Current()] { Poll(loop); });
  }
}

DescriptorWatcher::~DescriptorWatcher() {
  if (IsRunning()) {
    eventfd_write(stopSignal_.Get(), 1);
    // The thread uses the members, so it must end before they are destroyed.
    thread_.join();
  }
}

DescriptorWatcher::WatchId DescriptorWatcher::Add(int descriptor, Handler handler) {
  watches_.emplace(++lastId_, Watch{descriptor, std::move(handler)});
  return lastId_;
}

void DescriptorWatcher::Arm(WatchId id, Readiness interest) {
  Watch& watch = watches_.at(id);
  epoll_event event{.events = EPOLLONESHOT, .data = {.u64 = id}};
  if (interest.read) {
    event.events |= EPOLLIN;
  }
  if (interest.write) {
    event.events |= EPOLLOUT;
  }
  // A one-shot watch that has fired stays registered but disabled, so every arming after the first
  // is a MOD. An id that was removed makes at() above throw.
  const int operation = std::exchange(watch.polled, true) ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  epoll_ctl(poller_.Get(), operation, watch.descriptor, &event);
}

void DescriptorWatcher::Remove(WatchId id) {
  if (const auto node = watches_.extract(id); node && node.mapped().polled) {
    epoll_ctl(poller_.Get(), EPOLL_CTL_DEL, node.mapped().descriptor, nullptr);
  }
}

void DescriptorWatcher::Poll(MessageLoop& loop) {
  std::array<epoll_event, kEventsPerWait> events{};
  while (true) {
    const int count = epoll_wait(poller_.Get(), events.data(), kEventsPerWait, -1);
    // An interrupted wait returns -1, which counts as no events.
    for (const epoll_event& event : std::span(events).first(std::max(count, 0))) {
      const WatchId id = event.data.u64;
      if (id == kStopId) {
        return;
      }
      const std::lock_guard lock(mutex_);
      // An id still in the set has a notification that Notify has not taken up yet, so no second
      // one is posted.
      if (onTheirWay_.insert(id).second) {
        const Readiness readiness = ReadinessOf(event.events);
        loop.Post(lifetime_.Guard([this, id, readiness] { Notify(id, readiness); }));
      }
    }
  }
}

void DescriptorWatcher::Notify(WatchId id, Readiness readiness) {
  {
    const std::lock_guard lock(mutex_);
    // Taken out before the handler runs, so that arming again inside the handler can lead to a new
    // notification.
    onTheirWay_.erase(id);
  }
  if (const auto found = watches_.find(id); found != watches_.end()) {
    // A copy, because the handler may remove its watch or destroy this watcher.
    const Handler handler = found->second.handler;
    handler(readiness);
  }
}

}  // namespace velafon
