#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/manual_loop.h"

namespace velafon::test {

/// Runs what is due until the loop falls silent, waiting up to `quietMs` each time for more: false
/// once it has run `mostTasks` without falling silent, as a loop woken again and again for work
/// that nobody takes never does. A test that expects quiet fails then, rather than hanging.
[[nodiscard]] inline bool FallsSilent(ManualLoop& loop, uint32_t quietMs = 0,
                                      size_t mostTasks = 100000) {
  for (size_t ran = 0; ran < mostTasks; ++ran) {
    if (!loop.RunOne(quietMs)) {
      return true;
    }
  }
  return false;
}

}  // namespace velafon::test
