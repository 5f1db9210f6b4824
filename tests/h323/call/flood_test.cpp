#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/codec/tpkt.h"
#include "asn1/coding.h"
#include "core/format.h"
#include "core/socket_tcp_stream.h"
#include "h323/h245/message.h"
#include "tests/h323/call/call_fixture.h"
#include "tests/support/kernel_buffers.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

class H323FloodTest : public H323CallFixture {
 protected:
  // As the phone ships. Message logging slows the phone, but takes no more memory for a flood.
  H323FloodTest() { GetOptions().Service1 &= ~kLoggingOn; }

  struct Flood {
    size_t sent = 0;
    size_t answered = 0;
    /// Above what the process held before.
    double peakMegabytes = 0;
    bool ended = false;
    /// A SETUP on another connection during the flood was answered with ALERTING.
    bool callerAlerted = false;
  };

  /// STATUS ENQUIRY as fast as `link` takes it, reading the answers or not, until the phone ends
  /// the connection or a bounded number has gone. Once the flood is under way, a caller sends a
  /// SETUP on a connection of its own.
  Flood FloodWithStatusEnquiries(TpktLink& link, uint32_t callReference, bool reading) {
    // For a peer that reads: far more than the budget of a connection, were each of them to wait.
    constexpr size_t kMostEnquiries = 400'000;
    constexpr size_t kPerBurst = 1000;
    constexpr size_t kCallerAfter = 10 * kPerBurst;
    // A peer that reads keeps no more unanswered, so that it is not left behind however slowly
    // it reads; still enough that a phone which takes them in faster than it answers them holds
    // tens of megabytes.
    constexpr size_t kMostUnanswered = 300'000;
    constexpr double kGiveUpMegabytes = 100;
    const Bytes enquiry = *MakeTpktFrame(Q931Message(kQ931StatusEnquiry, callReference).Encode());
    Bytes burst;
    for (size_t i = 0; i < kPerBurst; ++i) {
      burst.insert(burst.end(), enquiry.begin(), enquiry.end());
    }
    if (!reading) {
      // What the kernel would otherwise hold of the answers the phone has in hand sooner.
      link.NarrowReceiveWindow();
    }
    const double before = GetHeapMegabytes();
    Flood flood;
    ScriptedPeer caller;
    bool calling = false;
    ByteView rest = burst;
    // The flood goes at the machine's pace: what counts is that it moves. The phone's clock moves
    // only through its short pauses, so that however long the flood takes, a bare connection is
    // not closed for want of a SETUP.
    const auto progress = [&] { return flood.sent + flood.answered + burst.size() - rest.size(); };
    EXPECT_TRUE(loop.RunWhileMoving(
        [&] {
          flood.peakMegabytes = std::max(flood.peakMegabytes, GetHeapMegabytes() - before);
          if (reading) {
            flood.answered += link.DiscardFrames();
          }
          if (!calling && flood.sent >= kCallerAfter) {
            calling = true;
            caller.signalling.Connect({INADDR_LOOPBACK, kCallSignallingPort});
            caller.Say("slow.01.SETUP");
          }
          flood.callerAlerted = flood.callerAlerted || (calling && IsAlerted(caller));
          if (reading && flood.sent - flood.answered >= kMostUnanswered) {
            return false;
          }
          if (!link.SendWithoutReading(rest)) {
            flood.ended = true;
            return true;
          }
          if (rest.empty()) {
            rest = burst;
            flood.sent += kPerBurst;
          }
          // One that does not read goes on until the phone ends the connection.
          return (reading && flood.sent >= kMostEnquiries) ||
                 flood.peakMegabytes > kGiveUpMegabytes;
        },
        progress, kStillMs));
    std::cout << Format("%zu enquiries sent, %zu answered, %.1f MB at most%s\n", flood.sent,
                        flood.answered, flood.peakMegabytes, flood.ended ? ", then closed" : "");
    if (reading) {
      EXPECT_TRUE(loop.RunWhileMoving(
          [&] {
            flood.answered += link.DiscardFrames();
            return flood.answered >= flood.sent;
          },
          [&] { return flood.answered; }));
    }
    return flood;
  }

  static bool IsAlerted(ScriptedPeer& caller) {
    if (!caller.signalling.HasFrame()) {
      return false;
    }
    const Q931MessagePtr answer = Q931Message::Decode(*caller.signalling.Receive());
    return answer && answer->GetMessageType() == kQ931Alerting;
  }

  /// What the work of one connection may hold, and what the phone's allocations take beyond it.
  static constexpr double kMostMegabytes = 16;
  /// How long, in real time, a flood may stand still before the test gives up on it: ample for a
  /// machine that other work starves.
  static constexpr uint32_t kStillMs = 2 * SocketTCPStream::kStalledTimeoutMs;
};

// The phone reads a flood no faster than it answers it, and the answers that the peer leaves
// unread end the connection once they take 2 MiB, as on any connection. (That small answers count
// with the memory each takes is shown by the send queue's own test.)
TEST_F(H323FloodTest, PeerThatFloodsTheControlChannelAndReadsNothingLosesTheCall) {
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
  const double before = GetHeapMegabytes();
  double peak = 0;
  ByteView rest = burst;
  // The phone's clock moves only through its short pauses, so that the call's own timers do not end
  // it on a slow machine before its answers do.
  ASSERT_TRUE(loop.RunWhileMoving(
      [&] {
        peak = std::max(peak, GetHeapMegabytes() - before);
        if (!peer->control.SendWithoutReading(rest)) {
          return true;
        }
        if (rest.empty()) {
          rest = burst;
          ++bursts;
        }
        return bursts == kMostBursts;
      },
      [&] { return bursts * burst.size() + burst.size() - rest.size(); }, kStillMs));
  EXPECT_LT(peak, kMostMegabytes);
  EXPECT_LT(bursts, kMostBursts);
  EXPECT_THAT(AwaitEnd(),
              EndedWith(H323CallEndReason::kControlChannelLost, HasSubstr("No buffer space")));
}

// Each enquiry is answered at once, but the answers wait on their way down to the connection, and
// a read brings hundreds of enquiries. What one connection's work holds is bounded wherever it
// waits, so the phone reads no faster than it writes its answers.
TEST_F(H323FloodTest, StatusEnquiriesOnABareConnectionTakeBoundedMemory) {
  for (const bool reading : {true, false}) {
    SCOPED_TRACE(reading ? "answers read" : "answers never read");
    std::optional<NarrowKernelBuffers> narrow;
    if (!reading) {
      narrow.emplace();
    }
    TpktLink link;
    link.Connect({INADDR_LOOPBACK, kCallSignallingPort});
    const Flood flood = FloodWithStatusEnquiries(link, 1, reading);
    EXPECT_LT(flood.peakMegabytes, kMostMegabytes);
    EXPECT_TRUE(flood.callerAlerted);
    // A peer that reads is answered in full; one that reads nothing is left at 2 MiB unread.
    EXPECT_EQ(flood.ended, !reading);
    if (reading) {
      EXPECT_EQ(flood.answered, flood.sent);
    }
    Call().Hangup();
    link.Drop();
    loop.Settle();
    EXPECT_FALSE(phone.newest);
  }
}

// Hundreds of peers each flood a connection of their own and read none of the answers. What their
// work holds together has a ceiling, however many they are: the phone stops reading those that hold
// the most, and a caller on a new connection is still alerted. A flooder whose answers stay unread
// for long loses its connection, and with it what its work held.
TEST_F(H323FloodTest, UnreadFloodsOverManyConnectionsTakeBoundedMemoryInAll) {
  constexpr size_t kConnections = kUnderSanitizer ? 50 : 200;
  constexpr size_t kPerBurst = 100;
  // The phone has stopped reading them all once none has taken anything for this long.
  constexpr uint32_t kStoppedReadingMs = 1000;
  // All that the connections hold together, and what the phone's allocations take beyond it.
  constexpr double kMostMegabytesInAll = 40;
  constexpr double kGiveUpMegabytes = 200;
  RaiseDescriptorLimit();
  const NarrowKernelBuffers narrow;
  const Bytes enquiry = *MakeTpktFrame(Q931Message(kQ931StatusEnquiry, 1).Encode());
  Bytes burst;
  for (size_t i = 0; i < kPerBurst; ++i) {
    burst.insert(burst.end(), enquiry.begin(), enquiry.end());
  }
  std::vector<TpktLink> links(kConnections);
  std::vector<ByteView> rest(kConnections, burst);
  std::vector<bool> ended(kConnections);
  for (TpktLink& link : links) {
    link.Connect({INADDR_LOOPBACK, kCallSignallingPort});
    link.NarrowReceiveWindow();
  }
  const auto flood = [&] {
    bool moved = false;
    for (size_t i = 0; i < kConnections; ++i) {
      const size_t before = rest[i].size();
      ended[i] = ended[i] || !links[i].SendWithoutReading(rest[i]);
      moved = moved || rest[i].size() != before;
      if (rest[i].empty()) {
        rest[i] = burst;
      }
    }
    return moved;
  };
  const auto countEnded = [&] { return std::ranges::count(ended, true); };
  const double before = GetHeapMegabytes();
  double peak = 0;
  // The clock runs, as the phone pauses its reading for a while when it is behind.
  ASSERT_TRUE(loop.RunInRealTimeUntilStill(
      [&] {
        peak = std::max(peak, GetHeapMegabytes() - before);
        return flood();
      },
      [&] { return peak > kGiveUpMegabytes || countEnded() == kConnections; }, kStoppedReadingMs,
      120000));
  std::cout << Format("%.1f MB at most, %zu of %zu connections closed\n", peak, countEnded(),
                      kConnections);
  EXPECT_LT(peak, kMostMegabytesInAll);

  ScriptedPeer caller;
  caller.signalling.Connect({INADDR_LOOPBACK, kCallSignallingPort});
  caller.Say("slow.01.SETUP");
  EXPECT_TRUE(loop.RunInRealTimeUntil([&] {
    flood();
    peak = std::max(peak, GetHeapMegabytes() - before);
    return IsAlerted(caller);
  }));
  EXPECT_LT(peak, kMostMegabytesInAll);

  // The flooders neither read nor send any longer. Some were last taken from while the caller
  // was answered, on the clock that ran in real time.
  loop.Advance(2 * SocketTCPStream::kStalledTimeoutMs);
  EXPECT_TRUE(loop.RunInRealTimeUntil([&] {
    flood();
    return countEnded() == kConnections;
  }));
  loop.Settle();
  EXPECT_LT(GetHeapMegabytes() - before, kMostMegabytesInAll / 4);
  EXPECT_TRUE(phone.newest);
}

TEST_F(H323FloodTest, StatusEnquiriesInACallTakeBoundedMemoryAndEndItWhenNeverRead) {
  GetOptions().OLCFlags &= ~(kOLCHangUpWithoutOutgoingAudio | kOLCHangUpWithoutIncomingAudio);
  const NarrowKernelBuffers narrow;
  Reach(CallState::kOperational);
  const uint32_t reference =
      Q931Message::Decode(peer->InThisCall("slow.02.CALL_PROCEEDING"))->GetCallReference();
  const Flood flood = FloodWithStatusEnquiries(peer->signalling, reference, false);
  EXPECT_LT(flood.peakMegabytes, kMostMegabytes);
  EXPECT_TRUE(flood.callerAlerted);
  EXPECT_TRUE(flood.ended);
  // The caller has left as well.
  Await([&] { return !phone.newest && phone.endings.size() == 2; });
  EXPECT_THAT(phone.endings, testing::Contains(EndedWith(H323CallEndReason::kUnexpected,
                                                         HasSubstr("No buffer space"))));
}

}  // namespace
}  // namespace velafon::test
