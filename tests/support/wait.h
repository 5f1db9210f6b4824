#pragma once

#include <chrono>
#include <functional>

#include "tests/support/manual_loop.h"

namespace velafon::test {

inline constexpr std::chrono::milliseconds kPatience(kPatienceMs);

/// Waits until `done`, running the test's message loop if it has one, and gives up once nothing has
/// moved for `patience` (see Patience). The clock of a ManualLoop stands still meanwhile; where
/// timers must fire, use its RunInRealTimeUntil.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds patience = kPatience);

/// The same, where a change of `progress` also counts as moving: for a wait on a program, whose
/// work is not watched by default, or on what a real-time flow keeps busy.
[[nodiscard]] bool WaitWhileMoving(const std::function<bool()>& done,
                                   const std::function<size_t()>& progress,
                                   std::chrono::milliseconds patience = kPatience,
                                   Patience::Watch watch = Patience::Watch::kThisProcess);

/// Waits as WaitUntil does, but for at most `interval` of real time however much moves: for a
/// pause before trying again, never for a verdict.
bool WaitAtMost(const std::function<bool()>& done, std::chrono::milliseconds interval);

}  // namespace velafon::test
