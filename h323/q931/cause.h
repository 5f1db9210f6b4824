#pragma once

#include <cstdint>
#include <string>

namespace velafon {

inline constexpr uint8_t kCauseNormalCallClearing = 16;
inline constexpr uint8_t kCauseUserBusy = 17;
inline constexpr uint8_t kCauseResponseToStatusEnquiry = 30;
inline constexpr uint8_t kCauseInvalidCallReference = 81;
inline constexpr uint8_t kCauseInvalidElementContents = 100;
inline constexpr uint8_t kCauseRecoveryOnTimerExpiry = 102;

/// The first two octets of a Cause element (Q.850 clause 2.1).
struct Q931Cause {
  static constexpr uint32_t kCodingStandardItu = 0;

  uint32_t GetCodingStandard() const { return octet3 >> 5 & 0x03; }
  uint32_t GetLocation() const { return octet3 & 0x0F; }
  uint32_t GetValue() const { return octet4 & 0x7F; }

  bool valid = false;
  uint8_t octet3 = 0;
  uint8_t octet4 = 0;
};

/// Such as "User busy, location: user (U)".
std::string CauseToText(const Q931Cause& cause);

}  // namespace velafon
