#pragma once

#include <algorithm>
#include <cstdint>

#include "core/options.h"

namespace velafon {

/// 64 * T1: how long RFC 3261 waits for the first answer to an INVITE, and for an ACK.
inline uint32_t GetSIPAnswerTimeout() {
  constexpr uint32_t kMultipleOfT1 = 64;
  return kMultipleOfT1 * GetOptions().SIPTimerT1;
}

/// The wait before the next retransmission: twice the last, but no longer than T2.
inline uint32_t NextSIPRetransmitInterval(uint32_t interval) {
  const uint32_t limit = GetOptions().SIPTimerT2;
  return interval < limit ? std::min(2 * interval, limit) : interval;
}

}  // namespace velafon
