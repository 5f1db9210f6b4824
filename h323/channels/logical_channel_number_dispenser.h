#pragma once

#include <cstdint>

#include "core/id_map.h"
#include "core/subsystem_registry.h"

namespace velafon {

/// Numbers the channels that this endpoint opens, across all calls.
class LogicalChannelNumberDispenser {
 public:
  static constexpr uint32_t kHighestNumber = 65535;

  /// 0 if all are in use.
  uint32_t Allocate() { return inUse_.Allocate(true); }
  /// False if the number was not in use.
  bool Release(uint32_t number) { return inUse_.Release(number); }

 private:
  IdMap<bool> inUse_{1, kHighestNumber};
};

inline constexpr SubsystemName<LogicalChannelNumberDispenser> kLogicalChannelNumberDispenserName{
    "H323.LogicalChannelNumberDispenser"};

}  // namespace velafon
