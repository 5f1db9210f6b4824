#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/protocol.h"
#include "core/protocol_driver_statistics.h"

namespace velafon {

/// Owns a set of protocols and runs them in turn on the user-interface thread. A subclass decides
/// how a wake-up becomes a call of Tick.
class ProtocolDriver {
 public:
  /// After this many passes a tick lets the thread serve other work.
  static constexpr int kMaxPassesPerTick = 10;

  /// While one lives, a driver woken on this thread is ticked when it ends rather than by a task
  /// posted to the loop; each driver once, a later wake-up is posted as usual. A socket's news is
  /// so worked on in the turn of the loop that read it, before the window's work waiting there.
  class PromptTurn {
   public:
    PromptTurn();
    PromptTurn(const PromptTurn&) = delete;
    PromptTurn& operator=(const PromptTurn&) = delete;
    ~PromptTurn();

   private:
    friend class ProtocolDriver;

    PromptTurn* outer_;
    std::vector<ProtocolDriver*> woken_;
    std::vector<const ProtocolDriver*> ticked_;
  };

  ProtocolDriver(const ProtocolDriver&) = delete;
  ProtocolDriver& operator=(const ProtocolDriver&) = delete;
  virtual ~ProtocolDriver();

  /// Takes the protocol over. It is initialised in the next pass, and destroyed once it is dead.
  template <typename T>
  T* Attach(std::unique_ptr<T> protocol) {
    T* attached = protocol.get();
    AttachProtocol(std::move(protocol));
    return attached;
  }

  /// Hands the protocol back after its OnDetach; null if it was not attached. With `drain` it first
  /// works off its queues. A protocol that is being stepped may detach itself, and the driver lets
  /// go of it at once; to be destroyed it is marked dead instead.
  std::unique_ptr<Protocol> Detach(Protocol& protocol, bool drain = false, uint32_t sleepMs = 0);

  /// Detaches and destroys every protocol. One that is being stepped goes when its step ends.
  void DetachAll();

  /// Asks for a tick. Any number of wake-ups before it cost one.
  void Wake();

  /// Gives each protocol with pending events one step, pass after pass, while work remains.
  void Tick();

  /// Runs `task` on this thread once the passes of the running tick are over, or at once outside
  /// a tick, so that what the steps of a tick produce piece by piece can be finished together.
  void AtEndOfTick(std::function<void()> task);

  /// Steps `protocol` until its queues are empty, at most `maxSteps` times unless that is 0. True
  /// if it became idle.
  static bool RunUntilIdle(Protocol& protocol, uint32_t sleepMs = 0, uint32_t maxSteps = 0);

  /// Has the protocol looked at in the next pass, without asking for one. Only such a protocol is.
  void MarkReady(const Protocol& protocol);

  size_t GetProtocolCount() const;
  std::string DumpProtocols() const;
  std::string DumpPerformance() const { return statistics_.Dump(); }

 protected:
  ProtocolDriver() = default;

  /// Has Tick called soon, but not from within this call.
  virtual void RequestTick() {}
  /// Whether it ticks when asked. A prompt turn ticks only a driver that does, as a posted request
  /// would.
  virtual bool IsRunning() const { return false; }
  void ForceWake();

 private:
  using Protocols = std::map<uint64_t, std::unique_ptr<Protocol>>;

  void AttachProtocol(std::unique_ptr<Protocol> protocol);
  std::unique_ptr<Protocol> DetachAt(Protocols::iterator position);
  void RunPass();
  /// False if the protocol detached itself meanwhile.
  bool Run(Protocol& protocol);
  /// The first ready place from `from` on, which stops being ready; none if there is none.
  std::optional<uint64_t> TakeReady(uint64_t from);

  // Recursive, because a step may attach and detach protocols.
  mutable std::recursive_mutex mutex_;
  // By place in the order of attaching, so that a pass can keep its place while protocols come and
  // go, and a protocol is found by its place.
  Protocols protocols_;
  uint64_t nextPlace_ = 1;
  // The places of those that have work, or may have: to be initialised, with events, or dead. A
  // pass visits these alone, so that its cost does not grow with protocols that wait for nothing
  // but a timer. Posts may come from other threads, hence a lock of its own that is held for no
  // more than a look at the set.
  std::mutex readyMutex_;
  std::set<uint64_t> ready_;
  const Protocol* running_ = nullptr;
  std::atomic<bool> inTick_ = false;
  std::vector<std::function<void()>> endOfTick_;
  std::atomic<bool> workPending_ = false;
  ProtocolDriverStatistics statistics_;
};

}  // namespace velafon
