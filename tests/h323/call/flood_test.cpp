#include <algorithm>

#include "asn1/codec/tpkt.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/h323/call/call_fixture.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

using H323FloodTest = H323CallFixture;

// The phone reads a flood no faster than it answers it, and the answers that the peer leaves
// unread end the connection once they take 16 MiB, as on any connection.
TEST_F(H323FloodTest, PeerThatFloodsTheControlChannelAndReadsNothingLosesTheCall) {
  // The layers above a connection hold a backlog of its messages, and what one read brings.
  constexpr size_t kMostWaitingEvents = 4000;
  constexpr size_t kMostBursts = 1000;
  GetOptions().NoIncomingAudioTimeout = 0;  // The flood takes seconds of the real clock.
  Reach(CallState::kOperational);
  const Bytes request = *MakeTpktFrame(Recorded("slow.17.roundTripDelayRequest").octets);
  Bytes burst;
  for (int i = 0; i < 10000; ++i) {
    burst.insert(burst.end(), request.begin(), request.end());
  }
  size_t bursts = 0;
  size_t mostWaiting = 0;
  ByteView rest = burst;
  // The clock runs, as the phone pauses its reading for a while when it is behind.
  ASSERT_TRUE(loop.RunInRealTimeUntil(
      [&] {
        mostWaiting = std::max(mostWaiting, Protocol::CountWaitingEvents());
        if (!peer->control.SendWithoutReading(rest)) {
          return true;
        }
        if (rest.empty()) {
          rest = burst;
          ++bursts;
        }
        return bursts == kMostBursts;
      },
      120000));
  EXPECT_LT(mostWaiting, kMostWaitingEvents);
  EXPECT_LT(bursts, kMostBursts);
  EXPECT_THAT(AwaitEnd(),
              EndedWith(H323CallEndReason::kControlChannelLost, HasSubstr("No buffer space")));
}

}  // namespace
}  // namespace velafon::test
