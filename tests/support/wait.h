#pragma once

#include <chrono>
#include <functional>

#include "tests/support/manual_loop.h"

namespace velafon::test {

inline constexpr std::chrono::milliseconds kPatience(kPatienceMs);

/// Waits until `done`, running the test's message loop if it has one, and gives up once nothing has
/// moved for `patience` (see Patience): a task of the loop that ran is progress. The clock of a
/// ManualLoop stands still meanwhile; where timers must fire, use its RunInRealTimeUntil.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds patience = kPatience);

/// Waits as WaitUntil does, but for at most `interval` of real time however much moves: for a
/// pause before trying again, never for a verdict.
bool WaitAtMost(const std::function<bool()>& done, std::chrono::milliseconds interval);

}  // namespace velafon::test
