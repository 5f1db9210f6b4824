#include "core/log_flood_bound.h"

#include "platform/message_loop.h"

namespace velafon {

LogFloodBound::Verdict LogFloodBound::Admit(LogLevel level, uint32_t now) {
  Verdict verdict{.eased = Judge(now)};
  ++inSecond_;
  if (level <= LogLevel::kError || (!flood_.IsOn() && inSecond_ <= kLinesPerSecond)) {
    verdict.write = true;
    return verdict;
  }
  verdict.begins = flood_.Count();
  return verdict;
}

std::optional<size_t> LogFloodBound::Judge(uint32_t now) {
  const int32_t elapsed = TicksAfter(now, secondStart_);
  if (started_ && elapsed < kSecondMs && elapsed >= 0) {
    return std::nullopt;
  }
  // The second that began at secondStart_ is whole; so is the one after it if no line came.
  std::optional<size_t> eased;
  if (flood_.IsOn() && (inSecond_ < kLinesPerSecond || elapsed >= 2 * kSecondMs)) {
    eased = flood_.Ease();
  }
  started_ = true;
  secondStart_ = now;
  inSecond_ = 0;
  return eased;
}

uint32_t LogFloodBound::GetMsLeftInSecond(uint32_t now) const {
  const int32_t elapsed = TicksAfter(now, secondStart_);
  return elapsed < 0 || elapsed >= kSecondMs ? 1 : static_cast<uint32_t>(kSecondMs - elapsed);
}

}  // namespace velafon
