#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "core/protocol.h"
#include "platform/lifetime.h"

namespace velafon {

/// The connections that a listener's user has taken in and whose peers have yet to say what they
/// want. Beyond a cap the one that has waited longest is closed, so that peers that connect and say
/// nothing cannot crowd out one that calls, nor take a descriptor and a protocol each for as long
/// as the wait lasts.
class WaitingConnections {
 public:
  /// `isWaiting` tells whether a protocol that was added still waits; `close` ends one. `hear`,
  /// if given, takes in what has arrived on one: peers that connect and send their request at once
  /// may come faster than their requests are read, and one whose request has arrived is not kept
  /// waiting.
  WaitingConnections(size_t cap, std::function<bool(const Protocol&)> isWaiting,
                     std::function<void(Protocol&)> close, std::function<void(Protocol&)> hear = {})
      : cap_(cap),
        isWaiting_(std::move(isWaiting)),
        close_(std::move(close)),
        hear_(std::move(hear)) {}

  /// The newest. Beyond the cap, once the loop has had its turn, the oldest are heard and closed if
  /// they still wait.
  void Add(const Protocol& connection);
  /// Those that still wait.
  size_t GetCount();

 private:
  void Trim();
  void Forget();

  size_t cap_;
  std::function<bool(const Protocol&)> isWaiting_;
  std::function<void(Protocol&)> close_;
  std::function<void(Protocol&)> hear_;
  std::deque<ProtocolId> waiting_;  // Oldest first.
  bool trimPosted_ = false;
  Lifetime lifetime_;
};

}  // namespace velafon
