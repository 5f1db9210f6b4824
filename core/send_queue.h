#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "core/connection_budget.h"
#include "platform/bytes.h"
#include "platform/ref.h"
#include "platform/socket.h"

namespace velafon {

/// Octets that a TCP connection has yet to write.
class SendQueue {
 public:
  /// A peer that leaves this much unread is not reading at all.
  static constexpr size_t kCapacity = ConnectionBudget::kCapacity;
  /// What a packet takes beyond its octets: its place in the queue and its own allocation. A peer
  /// that sends a flood of small requests and reads none of the answers meets the capacity as soon
  /// as their memory does.
  static constexpr size_t kCostPerPacket = sizeof(Bytes) + 32;

  /// What waits here is charged to `budget`, if there is one.
  explicit SendQueue(Ref<ConnectionBudget> budget = nullptr) : charge_(std::move(budget), 0) {}

  /// False, and nothing is added, beyond the capacity, or when the budget is beyond the limit of
  /// all connections.
  bool Add(Bytes packet);
  bool IsEmpty() const { return packets_.empty(); }
  /// How many octets sockets have taken from the queue so far.
  uint64_t GetWritten() const { return written_; }
  /// Forgets what waits, and keeps the budget.
  void Clear();

  /// Writes as much as `socket` takes. Returns 0, or the error that ends the connection.
  int WriteTo(Socket& socket);

 private:
  /// The most that one write takes of packets that leave together.
  static constexpr size_t kBatchSize = 65536;

  /// Forgets what the socket has taken.
  void Consume(size_t octets);

  std::deque<Bytes> packets_;
  size_t writtenOfFirst_ = 0;
  size_t cost_ = 0;
  uint64_t written_ = 0;
  ConnectionBudget::Charge charge_;
};

}  // namespace velafon
