#include <algorithm>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/codec/tpkt.h"
#include "asn1/coding.h"
#include "h323/h245/message.h"
#include "tests/h323/call/call_fixture.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

using H323FloodTest = H323CallFixture;

// The phone reads a flood no faster than it answers it, and the answers that the peer leaves
// unread end the connection once they take 16 MiB, as on any connection. (That small answers count
// with the memory each takes is shown by the send queue's own test.)
TEST_F(H323FloodTest, PeerThatFloodsTheControlChannelAndReadsNothingLosesTheCall) {
  // The layers above a connection hold a backlog of its messages, and what one read brings.
  constexpr size_t kMostWaitingEvents = 4000;
  constexpr size_t kMostBursts = 1000;
  // The flood takes seconds of the real clock, in which the peer opens no audio.
  GetOptions().OLCFlags &= ~(kOLCHangUpWithoutOutgoingAudio | kOLCHangUpWithoutIncomingAudio);
  Reach(CallState::kOperational);
  // A request that no procedure serves is refused with FunctionNotUnderstood, which repeats it.
  ASN1Builder body(kH245Module, "NonStandardMessage");
  body["nonStandardData"]["nonStandardIdentifier"]["object"] = "1.3.6.1.4.1.99999";
  body["nonStandardData"]["data"] = Bytes(2000, 0x55);
  const Bytes request =
      *MakeTpktFrame(*EncodePer(CreateH245Message("request", "nonStandard", body.Take())));
  Bytes burst;
  for (int i = 0; i < 100; ++i) {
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
