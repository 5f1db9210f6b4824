#pragma once

#include <cstdint>
#include <string>

namespace velafon {

/// The types of the messages that the phone sends or acts on (Q.931 table 4-2).
enum Q931MessageType : uint8_t {
  kQ931Alerting = 0x01,
  kQ931CallProceeding = 0x02,
  kQ931Progress = 0x03,
  kQ931Setup = 0x05,
  kQ931Connect = 0x07,
  kQ931ReleaseComplete = 0x5A,
  kQ931StatusEnquiry = 0x75,
  kQ931Information = 0x7B,
  kQ931Status = 0x7D,
};

/// Empty for a type that Q.931 and Q.932 do not define.
std::string MessageTypeName(uint8_t type);

}  // namespace velafon
