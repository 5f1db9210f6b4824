#include "core/protocol_driver_statistics.h"

#include <algorithm>
#include <numeric>

#include "core/format.h"
#include "core/timeouts.h"
#include "platform/text.h"

namespace velafon {

void ProtocolDriverStatistics::Durations::Record(uint32_t milliseconds) {
  samples_[count_++ % samples_.size()] = milliseconds;
  minimum_ = std::min(minimum_, milliseconds);
  maximum_ = std::max(maximum_, milliseconds);
}

std::string ProtocolDriverStatistics::Durations::Dump(std::string_view noun) const {
  const double average =
      std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
  const double rate = average > 0 ? kMsPerSecond / average : 0;
  return Format("  %ss: %lu\n", noun, count_) +
         Format("  %s time (min/avg/max): %lu ms/%g ms/%lu ms\n", noun, minimum_, average,
                maximum_) +
         Format("  Avg %s performance: %g %s(s)/s\n", noun, rate, ToLower(noun));
}

std::string ProtocolDriverStatistics::Dump() const {
  return "Protocol Driver Performance Info:\n" + ticks.Dump("Tick") + steps.Dump("Step");
}

}  // namespace velafon
