#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velafon {

/// How long a driver's ticks and steps take.
struct ProtocolDriverStatistics {
  /// Durations in milliseconds: the extremes of all, and the average of the last ten.
  class Durations {
   public:
    void Record(uint32_t milliseconds);
    std::string Dump(std::string_view noun) const;

   private:
    uint32_t count_ = 0;
    uint32_t minimum_ = std::numeric_limits<uint32_t>::max();
    uint32_t maximum_ = 0;
    std::array<uint32_t, 10> samples_{};
  };

  std::string Dump() const;

  Durations ticks;
  Durations steps;
};

}  // namespace velafon
