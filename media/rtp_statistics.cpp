#include "media/rtp_statistics.h"

#include <algorithm>

namespace velafon {

void CRTPStatistics::Update(uint16_t sequence) {
  const std::scoped_lock lock(mutex_);
  // The number nearest to the highest so far that has these 16 low bits.
  const int64_t extended = counts_.highest + static_cast<int16_t>(sequence - counts_.highest);
  if (!firstSequence_) {
    firstSequence_ = extended;
  }
  if (++counts_.received == 1) {
    counts_.lowest = extended;
    counts_.highest = extended;
  } else if (extended > counts_.highest) {
    counts_.lost += static_cast<uint32_t>(extended - counts_.highest - 1);
    counts_.highest = extended;
  } else if (!countedLate_.test(sequence)) {
    countedLate_.set(sequence);
    ++counts_.late;
    counts_.lowest = std::min(counts_.lowest, extended);
    if (extended >= *firstSequence_ && counts_.lost > 0) {
      --counts_.lost;
    }
  }
}

void CRTPStatistics::Reset() {
  const std::scoped_lock lock(mutex_);
  // The highest number stays as the point from which the next one is extended.
  counts_ = {.lowest = counts_.highest, .highest = counts_.highest};
  countedLate_.reset();
}

uint32_t CRTPStatistics::GetLossPercent() const {
  const std::scoped_lock lock(mutex_);
  return GetPercent(counts_.lost);
}

uint32_t CRTPStatistics::GetLatePercent() const {
  const std::scoped_lock lock(mutex_);
  return GetPercent(counts_.late);
}

uint32_t CRTPStatistics::GetPercent(uint32_t count) const {
  const int64_t span = counts_.highest - counts_.lowest;
  return span == 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(int64_t{count} * 100 / span, 100));
}

}  // namespace velafon
