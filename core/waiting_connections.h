#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "core/protocol.h"

namespace velafon {

/// The connections that a listener's user has taken in and whose peers have yet to say what they
/// want. Beyond a cap the one that has waited longest is closed, so that peers that connect and say
/// nothing cannot crowd out one that calls, nor take a descriptor and a protocol each for as long
/// as the wait lasts.
class WaitingConnections {
 public:
  /// `isWaiting` tells whether a protocol that was added still waits; `close` ends one.
  WaitingConnections(size_t cap, std::function<bool(const Protocol&)> isWaiting,
                     std::function<void(Protocol&)> close)
      : cap_(cap), isWaiting_(std::move(isWaiting)), close_(std::move(close)) {}

  /// The newest; the oldest that still wait beyond the cap are closed.
  void Add(const Protocol& connection);
  /// Those that still wait.
  size_t GetCount();

 private:
  void Forget();

  size_t cap_;
  std::function<bool(const Protocol&)> isWaiting_;
  std::function<void(Protocol&)> close_;
  std::deque<ProtocolId> waiting_;  // Oldest first.
};

}  // namespace velafon
