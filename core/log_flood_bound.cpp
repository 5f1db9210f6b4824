#include "core/log_flood_bound.h"

#include "platform/message_loop.h"

namespace velafon {

LogFloodBound::Verdict LogFloodBound::Admit(LogLevel level, uint32_t now) {
  Verdict verdict;
  const int32_t elapsed = TicksAfter(now, secondStart_);
  if (!started_ || elapsed >= kSecondMs || elapsed < 0) {
    // The second that began at secondStart_ is whole; so is the one after it if no line came.
    if (flood_.IsOn() && (inSecond_ < kLinesPerSecond || elapsed >= 2 * kSecondMs)) {
      verdict.eased = flood_.Ease();
    }
    started_ = true;
    secondStart_ = now;
    inSecond_ = 0;
  }
  ++inSecond_;
  if (level <= LogLevel::kError || (!flood_.IsOn() && inSecond_ <= kLinesPerSecond)) {
    verdict.write = true;
    return verdict;
  }
  verdict.begins = flood_.Count();
  return verdict;
}

}  // namespace velafon
