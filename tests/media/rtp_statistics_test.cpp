#include "media/rtp_statistics.h"

#include <gtest/gtest.h>

namespace velafon::test {
namespace {

TEST(RTPStatistics, TellsLossFromLateness) {
  constexpr int kReset = -1;
  const struct {
    std::vector<int> sequences;
    uint32_t lossPercent;
    uint32_t latePercent;
  } cases[] = {
      {{}, 0, 0},
      {{40000}, 0, 0},
      {{100, 101, 102}, 0, 0},
      {{100, 103}, 66, 0},
      {{100, 103, 101}, 33, 33},
      {{100, 101, 101, 102}, 0, 50},
      {{100, 100, 100, 100, 100, 101}, 0, 100},  // A number that comes late again counts once.
      {{100, 102, 101, 101, 101, 103}, 0, 33},
      {{100, 101, 100, 101, 100}, 0, 100},
      {{100, 103, 99}, 50, 25},  // From before the first packet, so it was never counted as lost.
      {{0, 1, 2}, 0, 0},
      {{65534, 65535, 0, 1}, 0, 0},
      {{65534, 1, 65535}, 33, 33},
      {{1, 4, 65535}, 40, 20},
      {{100, 103, 101, kReset}, 0, 0},
      {{100, 102, 101, kReset, 103, 101, 104}, 0, 33},  // The count starts afresh at a reset.
      {{100, kReset, 200, 201}, 0, 0},
      {{100, kReset, 30000, kReset, 60000, kReset, 10, 13, 11}, 33, 33},
  };
  for (const auto& [sequences, lossPercent, latePercent] : cases) {
    SCOPED_TRACE(testing::PrintToString(sequences));
    CRTPStatistics statistics;
    for (const int sequence : sequences) {
      sequence == kReset ? statistics.Reset() : statistics.Update(static_cast<uint16_t>(sequence));
    }
    EXPECT_EQ(statistics.GetLossPercent(), lossPercent);
    EXPECT_EQ(statistics.GetLatePercent(), latePercent);
  }
}

}  // namespace
}  // namespace velafon::test
