#pragma once

#include <cstdint>
#include <string>

#include "core/last_error.h"
#include "core/listener_list.h"
#include "platform/ref.h"

namespace velafon {

class Timer;
class TimerManager;

enum TimerEventCode : uint32_t {
  TIMER_EVENT_CLOSED = 0,
  TIMER_EVENT_STARTED = 1,
  TIMER_EVENT_STOPPED = 2,
  TIMER_EVENT_EXPIRED = 3,
};

/// Hears what happens to a timer, or to the timer manager (see TimerManager::AddListener).
class TimerListener {
 public:
  virtual ~TimerListener() = default;

  /// `lateness` is in milliseconds, and 0 unless the timer expired.
  virtual void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) = 0;
};

/// A named one-shot timer, made by the TimerManager, which keeps it until it is closed.
class Timer : public RefCounted, public LastError {
 public:
  enum class State { kStopped, kStarted, kClosed };
  enum Error : uint32_t { kNoError, kInvalidState, kFailedToStart };

  Timer(TimerManager& manager, uint32_t timeoutMs, std::string name);
  ~Timer() override;

  static Timer* FindById(uint32_t id);
  static std::string GetStateName(State state);

  uint32_t GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  /// Null once the timer is closed.
  TimerManager* GetManager() const { return manager_; }
  State GetState() const { return state_; }

  /// Only while stopped.
  bool SetTimeout(uint32_t timeoutMs);
  uint32_t GetTimeout() const { return timeout_; }
  /// Both are 0 unless the timer runs.
  uint32_t GetElapsed() const;
  uint32_t GetRemaining() const;

  /// Only while stopped. Other timers that are already due expire before this returns.
  bool Start();
  bool Stop();
  bool Restart() { return Stop() && Start(); }
  /// Stops the timer for good.
  void Close();

  void AddListener(TimerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(TimerListener* listener) { return listeners_.Remove(listener); }

 private:
  friend class TimerManager;

  void Expired(uint32_t lateness);
  void Notify(TimerEventCode code, uint32_t lateness = 0);
  bool FailInState(std::string_view operation);

  uint32_t id_;
  std::string name_;
  uint32_t timeout_;
  TimerManager* manager_;
  uint32_t startTick_ = 0;
  State state_ = State::kStopped;
  ListenerList<TimerListener> listeners_;
};

}  // namespace velafon
