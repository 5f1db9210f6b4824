#include <iostream>

#include "core/format.h"
#include "tests/endurance/endurance.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"

namespace velafon::test {
namespace {

TEST_F(Endurance, TwoThousandCallsLeaveMemoryAndDescriptorsFlat) {
  constexpr int kRounds = 500;  // Of four calls.
  constexpr int kWarmUpRounds = 100;
  Start();
  double megabytes = 0;
  size_t descriptors = 0;
  for (int round = 1; round <= kRounds && !HasFailure(); ++round) {
    ExpectCallsOfBothKindsBothWays();
    if (round % kWarmUpRounds == 0) {
      std::cout << Format("%4d calls: %.2f MB, %u descriptors\n", 4 * round,
                          GetAnonymousMegabytes(Program()), CountOpenDescriptors(Program()))
                << std::flush;
    }
    if (round == kWarmUpRounds) {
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
