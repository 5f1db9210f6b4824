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
///
/// What the work of all connections holds together has a ceiling too, as a server's has, so that
/// hundreds of peers cannot each take a connection's budget: while it is reached, the connections
/// that hold more than their share of it are not read, and one that is new or holds little still
/// is. Past a limit above it, the answers that such a connection would add end it (see SendQueue).
class ConnectionBudget : public RefCounted {
 public:
  /// A peer that has this much of its work waiting in the phone is sending faster than the phone
  /// can finish it, or not reading its answers. It is room for hundreds of requests in flight, and
  /// little enough to be worked off between the turns in which other connections are served.
  static constexpr size_t kCapacity = size_t{2} << 20;
  /// What the work of all connections may hold together: that of a few connections spent, and a
  /// small part of each connection's budget when there are hundreds.
  static constexpr size_t kTotalCapacity = size_t{16} << 20;
  /// Each read takes in the work of hundreds of small requests before its connection can be held
  /// back, so hundreds of connections go beyond the ceiling together; past this limit, one that
  /// holds more than its part is given no more.
  static constexpr size_t kTotalLimit = 2 * kTotalCapacity;

  ConnectionBudget();
  ConnectionBudget(const ConnectionBudget&) = delete;
  ConnectionBudget& operator=(const ConnectionBudget&) = delete;
  ~ConnectionBudget() override;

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
  /// What all connections hold together has reached its ceiling, and this one holds more than an
  /// equal part of the ceiling.
  bool IsOverShare() const;
  /// What all connections hold together has reached its limit, and this one holds more than an
  /// equal part of the ceiling: what it would add is refused.
  bool IsBeyondLimit() const;
  /// The connection is to read no more for now.
  bool IsHoldingBack() const { return IsSpent() || IsOverShare(); }
  /// What the connection's work may still grow by before it is held back: up to its capacity,
  /// and up to the ceiling of all connections or, where that is nearer, its share of it. A read
  /// is kept small enough that its work fits, since each connection's work would otherwise pass
  /// its share by a whole read's worth, and hundreds of them the ceiling many times over.
  size_t GetRoom() const;

  /// What the work of all connections holds together.
  static size_t GetTotalUsed();

  /// Whether the log records what the connection's work brings about, such as its messages and
  /// the steps of their transactions: not for one of a churn of connections, which is counted
  /// instead. Set before any of its work is handled.
  bool IsLogged() const { return logged_; }
  void SetLogged(bool logged) { logged_ = logged; }

 private:
  std::atomic<size_t> used_ = 0;
  bool logged_ = true;
};

}  // namespace velafon
