/*
 * Calls a peer program on a separate test host and checks the sound, the keys, the reasons for the
 * end and the captured packets. SetUp waits until the far phone listens, Connect runs the event
 * loop until audio flows both ways, and AwaitEnd runs it until the call is gone and then looks for
 * the matching line in the far phone's output. Each process has its own sound room, so a tone
 * spoken in one must cross the call to be heard in the other.
 */
#include <csignal>
#include <set>

#include <gmock/gmock.h>

#include "core/format.h"
#include "tests/h323/call/call_fixture.h"
#include "tests/sound/sound_room.h"
#include "tests/support/capture.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// This process calls the same stack on another host. Each has a room of its own.
class H323TwoStacksTest : public testing::Test {
 protected:
  void SetUp() override {
    GetOptions().HostAddress.address = ParseDottedQuad(host_.GetLocalAddress()).value();
    nearRoom.UseInThisProcess();
    ASSERT_TRUE(farPhone.WaitForTcpPort(kCallSignallingPort));
  }

  CallHandle Dial() { return services_.phone.Dial("H323:IP:" + host_.GetAddress()); }

  CallHandle Connect() {
    const CallHandle call = Dial();
    EXPECT_TRUE(services_.loop.RunUntil([&] { return HasAudioBothWays(call); }));
    return call;
  }

  /// The far phone must take the end for a normal one, too.
  EndReason AwaitEnd(const CallHandle& call) {
    EXPECT_TRUE(services_.loop.RunUntil([&] { return !call; }));
    // The number of endings so far is also the call number expected from the far phone: after the
    // second call it must print "call 2 ended with 1". Every call therefore needs its own
    // AwaitEnd, in order.
    const std::vector<EndReason>& endings = services_.phone.endings;
    EXPECT_TRUE(farPhone.WaitForOutput(Format("call %lu ended with 1\n", endings.size())));
    return endings.back();
  }

  SoundRoom nearRoom;
  SoundRoom farRoom;

 private:
  // Declared before farPhone, whose initializer takes its address. Members are destroyed in
  // reverse order, so the far program goes before its host and its room.
  TestHost host_;
  H323Services services_;

 protected:
  PeerProgram farPhone{{ANSWERING_PHONE}, {.environment = farRoom.Environment(), .host = &host_}};
};

TEST_F(H323TwoStacksTest, HearEachOtherInEveryRoleAndEitherHangsUp) {
  Capture capture;
  nearRoom.Speak(440);
  farRoom.Speak(710);
  for (const bool early : {true, false}) {
    GetOptions().EarlyH245 = early;
    // Chance decides who is master.
    for (std::set<MasterSlaveStatus> roles; roles.size() < 2 && !HasFailure();) {
      const CallHandle call = Connect();
      ASSERT_TRUE(call);
      EXPECT_EQ(call->GetSessionInfo().program, "Stand-in");
      // The insertion succeeds only the first time a role turns up, so the sound is checked once
      // per role and setting. Calls that repeat a role are just connected and ended. The
      // HasFailure test in the loop keeps a failing run from dialling on.
      if (roles.insert(call->GetControlEntity().GetMasterSlaveStatus()).second) {
        EXPECT_TRUE(farRoom.Hears(440));
        EXPECT_TRUE(nearRoom.Hears(710));
      }
      // With early set this side hangs up, otherwise the signal makes the far phone do it, and the
      // expected wording follows. The cast gives both branches the type void.
      early ? static_cast<void>(call->Hangup()) : farPhone.Signal(SIGUSR1);
      EXPECT_THAT(AwaitEnd(call), EndedWith(H323CallEndReason::kNormal,
                                            HasSubstr(early ? "You have" : "Other party")));
    }
  }
  const CaptureFile packets = capture.Stop();
  EXPECT_TRUE(packets.NothingMalformed("h245.endSessionCommand"));
  // Counts TCP payload that is recognised neither as H.225 nor as H.245, leaving out segments
  // flagged by the TCP analysis, and UDP that is not RTP.
  EXPECT_EQ(packets.Count("(tcp.len > 0 && !h225 && !h245 && !tcp.analysis.flags) || "
                          "(udp && !rtp)"),
            0);
}

TEST_F(H323TwoStacksTest, SendKeysInAllThreeWaysAndRejectACall) {
  Capture capture;
  const CallHandle call = Connect();
  ASSERT_TRUE(call);
  const auto press = [&](int32_t mode, char key) {
    GetOptions().DTMFType = mode;
    return call->SendDTMF(key);
  };
  EXPECT_TRUE(press(kDTMFQ931Keypad, '7'));
  EXPECT_TRUE(press(kDTMFH245Alphanumeric, '#'));
  EXPECT_FALSE(press(3, '1'));
  // A busy host may break a tone this short, so the key is pressed until one comes through.
  bool heard = false;
  for (int attempt = 0; attempt < 30 && !heard; ++attempt) {
    // Remembers how much was heard before this press, so that an earlier attempt cannot satisfy
    // the check. The key 5 is the tone pair 770 Hz and 1336 Hz.
    const size_t start = farRoom.GetHeard(0).size();
    EXPECT_TRUE(press(kDTMFInBand, '5'));
    heard = WaitUntil(
        [&] {
          return ContainsTones(farRoom.GetHeard(start), {770, 1336}, std::chrono::milliseconds(60));
        },
        std::chrono::seconds(1));
  }
  EXPECT_TRUE(heard);
  call->Hangup();
  AwaitEnd(call);

  GetOptions().NameFirst = "Unwelcome";
  // Dial is used instead of Connect because a rejected call never gets audio to wait for.
  EXPECT_THAT(AwaitEnd(Dial()), EndedWith(H323CallEndReason::kAbortedByPeer,
                                          "Reason: the called party did not accept your call"));

  const CaptureFile packets = capture.Stop();
  EXPECT_TRUE(packets.NothingMalformed("h225"));
  EXPECT_THAT(packets.Describe("q931.message_type == 0x7b"), HasSubstr("Keypad facility: 7"));
  EXPECT_THAT(packets.Values("h245.alphanumeric", "h245.alphanumeric"), ElementsAre("#"));
}

}  // namespace
}  // namespace velafon::test
