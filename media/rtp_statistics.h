#pragma once

#include <bitset>
#include <cstdint>
#include <mutex>
#include <optional>

namespace velafon {

/// The shares of lost and of late packets, judged by sequence numbers alone. The playback thread
/// feeds it while the window reads and resets it.
class CRTPStatistics {
 public:
  void Update(uint16_t sequence);
  void Reset();

  /// Both are relative to the span of sequence numbers seen since the last reset, and at most 100.
  /// A number that comes late again and again is counted once.
  uint32_t GetLossPercent() const;
  uint32_t GetLatePercent() const;

 private:
  /// Sequence numbers are extended beyond 16 bits here (RFC 3550 appendix A.1).
  struct Counts {
    int64_t lowest = 0;
    int64_t highest = 0;
    uint32_t received = 0;
    uint32_t lost = 0;
    uint32_t late = 0;
  };

  uint32_t GetPercent(uint32_t count) const;

  mutable std::mutex mutex_;
  std::optional<int64_t> firstSequence_;  ///< Outlasts a reset.
  Counts counts_;
  std::bitset<UINT16_MAX + 1> countedLate_;  ///< Since the last reset.
};

}  // namespace velafon
