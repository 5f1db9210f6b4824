#pragma once

#include <chrono>
#include <functional>

#include "tests/support/manual_loop.h"

namespace velafon::test {

inline constexpr std::chrono::milliseconds kPatience(kPatienceMs);

/// Waits in real time until `done`, running the test's message loop if it has one. The clock of a
/// ManualLoop stands still meanwhile; where timers must fire, use its RunInRealTimeUntil.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds patience = kPatience);

}  // namespace velafon::test
