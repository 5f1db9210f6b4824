#pragma once

#include <atomic>
#include <cstddef>

#include "platform/ref.h"

namespace velafon {

/// The memory that the work of one TCP connection holds, wherever that work waits: what was read
/// and is still on its way up, the events, messages and transactions made from it, and the answers
/// on their way down, up to the octets that the socket has yet to take. While it is spent the
/// connection reads nothing more, so a peer cannot send faster than the phone finishes its work.
///
/// What is made while the work of a connection is handled is charged to that connection's budget
/// (see Scope); the objects that carry the work hold their charge until they go.
class ConnectionBudget : public RefCounted {
 public:
  /// A peer that has this much of its work waiting in the phone is sending faster than the phone
  /// can finish it, or not reading its answers. It is room for hundreds of requests in flight, and
  /// little enough to be worked off between the turns in which other connections are served.
  static constexpr size_t kCapacity = size_t{2} << 20;

  /// A part of a budget held by one object; released when it goes. A copy holds a part of its own.
  class Charge {
   public:
    Charge() = default;
    Charge(Ref<ConnectionBudget> budget, size_t amount);
    Charge(const Charge& other) : Charge(other.budget_, other.amount_) {}
    Charge(Charge&& other) noexcept;
    Charge& operator=(Charge other) noexcept;
    ~Charge() { Resize(0); }

    /// A charge to the budget of the work at hand; none outside a Scope.
    static Charge ToCurrent(size_t amount);

    ConnectionBudget* GetBudget() const { return budget_.Get(); }
    size_t GetAmount() const { return amount_; }
    void Resize(size_t amount);
    void Add(size_t amount) { Resize(amount_ + amount); }

   private:
    Ref<ConnectionBudget> budget_;
    size_t amount_ = 0;
  };

  /// While one lives, what this thread makes is charged to `budget`; to none if it is null.
  class Scope {
   public:
    explicit Scope(ConnectionBudget* budget);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    ConnectionBudget* outer_;
  };

  /// The budget of the work at hand on this thread, or null.
  static ConnectionBudget* GetCurrent();

  size_t GetUsed() const { return used_.load(std::memory_order_relaxed); }
  bool IsSpent() const { return GetUsed() >= kCapacity; }

 private:
  std::atomic<size_t> used_ = 0;
};

}  // namespace velafon
