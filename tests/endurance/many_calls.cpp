#include <iostream>

#include "core/format.h"
#include "sip/stack/transaction/timing.h"
#include "tests/endurance/endurance.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"

namespace velafon::test {
namespace {

// An ended SIP call keeps its transactions for 64 * T1, to take in retransmissions (RFC 3261, 17),
// and the memory they held then serves the calls after them. So the calls come in batches, and
// each is measured once its transactions are gone: then a batch fits in what the one before it
// gave back, unless something of it stays behind.
TEST_F(Endurance, TwoThousandCallsLeaveMemoryAndDescriptorsFlat) {
  constexpr int kBatches = 5;              // The first warms the phone up.
  constexpr int kRoundsPerBatch = 100;     // Of four calls.
  constexpr uint32_t kLastTimerMs = 3000;  // For the last timers to fire and their work to be done.
  Start();
  double megabytes = 0;
  size_t descriptors = 0;
  for (int batch = 1; batch <= kBatches && !HasFailure(); ++batch) {
    for (int round = 0; round < kRoundsPerBatch && !HasFailure(); ++round) {
      ExpectCallsOfBothKindsBothWays();
    }
    Rest(GetSIPAnswerTimeout() + kLastTimerMs);
    std::cout << Format("%4d calls: %.2f MB, %u descriptors\n", 4 * kRoundsPerBatch * batch,
                        GetAnonymousMegabytes(Program()), CountOpenDescriptors(Program()))
              << std::flush;
    if (batch == 1) {
      megabytes = GetAnonymousMegabytes(Program());
      descriptors = CountOpenDescriptors(Program());
    }
  }
  EXPECT_LT(GetAnonymousMegabytes(Program()), megabytes + 1);
  EXPECT_TRUE(Await([&] { return CountOpenDescriptors(Program()) <= descriptors; }));
}

TEST_F(Endurance, CallsCompleteWhenEveryTenthPacketIsLost) {
  Start();
  const std::string rule = Format(
      "add table ip lossy; add chain ip lossy in { type filter hook input priority 0; }; "
      "add rule ip lossy in iifname %s numgen random mod 10 0 drop",
      host.GetInterface());
  OutputOf({"/usr/sbin/nft", rule});
  OutputOf({"/usr/sbin/nft", rule}, {.host = &host});
  for (int round = 0; round < 5 && !HasFailure(); ++round) {
    ExpectCallsOfBothKindsBothWays();
    EXPECT_TRUE(Complete(CallProgram(kSIPOverTCP)));
    EXPECT_TRUE(Complete(CallPartner(kSIPOverTCP)));
  }
  OutputOf({"/usr/sbin/nft", "delete table ip lossy"});
}

}  // namespace
}  // namespace velafon::test
