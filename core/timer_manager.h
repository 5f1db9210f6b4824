#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/subsystem_registry.h"
#include "core/timer.h"
#include "platform/message_loop.h"
#include "platform/ref.h"

namespace velafon {

/// Makes all timers and runs them on one timer of the message loop, set for the soonest.
class TimerManager : public LastError {
 public:
  enum Error : uint32_t {
    kNoError,
    kNotInitialized,
    kInvalidParameter,
    kInvalidTimerState,
    kInvalidTimeout,
  };

  static constexpr uint32_t kMinimumTimeout = 10;
  /// Due times are compared by their signed difference.
  static constexpr uint32_t kMaximumTimeout = 0x7FFFFFFF;

  TimerManager();
  ~TimerManager() { Stop(); }

  void Start();
  /// Closes every timer.
  void Stop();

  /// A stopped timer; null if the manager is not started.
  Ref<Timer> CreateTimer(uint32_t timeoutMs, std::string name);
  static Ref<Timer> FindTimer(uint32_t id) { return Ref(Timer::FindById(id)); }
  size_t GetTimerCount() const { return timers_.size(); }
  std::vector<Ref<Timer>> GetTimers() const { return {timers_.begin(), timers_.end()}; }
  std::string Dump() const;

  /// Listeners hear TIMER_EVENT_STARTED and TIMER_EVENT_CLOSED, with no timer, as the manager
  /// starts and stops, and TIMER_EVENT_STOPPED with each timer that it creates.
  void AddListener(TimerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(TimerListener* listener) { return listeners_.Remove(listener); }

 private:
  friend class Timer;

  // Due times on a clock of the manager's own that does not wrap, so that they sort.
  using Pending = std::multimap<uint64_t, Ref<Timer>>;
  using Timers = std::list<Ref<Timer>>;

  bool AddTimerEvent(Timer* timer);
  bool CheckTimer(const Timer* timer);
  void RemoveTimerEvent(const Timer* timer);
  void ForgetTimer(const Timer& timer);
  void Schedule();
  void ProcessDue();
  void KillSystemTimer();
  void Notify(TimerEventCode code, Timer* timer = nullptr);
  /// The manager's clock: it follows the tick count, and does not wrap.
  uint64_t Now();

  bool started_ = false;
  bool processing_ = false;
  // Each timer is found by its address, so that a transaction's timers cost the same to start, stop
  // and close however many others run.
  Timers timers_;  // In the order of their making.
  std::unordered_map<const Timer*, Timers::iterator> timerPlaces_;
  Pending pending_;  // Soonest first; of equal ones, the first started.
  std::unordered_map<const Timer*, Pending::iterator> pendingPlaces_;
  uint64_t clock_ = 0;
  uint32_t clockTick_ = GetTickCount();
  MessageLoop::TimerId systemTimerId_ = MessageLoop::kNoTimer;
  ListenerList<TimerListener> listeners_;
};

inline constexpr SubsystemName<TimerManager> kTimerManagerName{"Core.TimerManager"};

}  // namespace velafon
