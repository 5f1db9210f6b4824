#pragma once

// Times that a user or a peer gives, in milliseconds, or in as many as a timer can run.

#include <cstdint>

namespace velafon {

inline constexpr uint32_t kMsPerSecond = 1000;
inline constexpr uint32_t kMsPerMinute = 60 * kMsPerSecond;

uint32_t SecondsToTimeout(uint32_t seconds);
uint32_t MinutesToTimeout(uint32_t minutes);

}  // namespace velafon
