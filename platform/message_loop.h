#pragma once

#include <cstdint>
#include <functional>

namespace velafon {

/// The user-interface thread's queue of work, its one-shot timers and its clock. All protocol work
/// runs from here. Constructing a loop makes it the current one; it must outlive its users.
class MessageLoop {
 public:
  using Task = std::function<void()>;
  using TimerId = uint64_t;
  static constexpr TimerId kNoTimer = 0;

  static bool Exists();
  static MessageLoop& Current();

  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;
  virtual ~MessageLoop();

  /// Runs `task` after those posted before it. The only operation open to other threads.
  virtual void Post(Task task) = 0;

  /// Runs `task` once, no sooner than `milliseconds` from now. A task may own what it works on: it
  /// is destroyed after it ran, when it is killed, or while the loop can still take posts.
  virtual TimerId SetTimer(uint32_t milliseconds, Task task) = 0;
  /// Does nothing for a timer that has fired.
  virtual void KillTimer(TimerId timer) = 0;

  /// Milliseconds since some moment; wraps after 49.7 days.
  virtual uint32_t GetTickCount() const;

 protected:
  MessageLoop();

 private:
  MessageLoop* previous_;
};

/// The tick count of the current loop.
uint32_t GetTickCount();

/// How far `tick` lies after `reference`; negative if before. Right across the wrap.
constexpr int32_t TicksAfter(uint32_t tick, uint32_t reference) {
  return static_cast<int32_t>(tick - reference);
}

}  // namespace velafon
