#include "tests/h323/call/call_fixture.h"
#include "tests/sound/rtp_peer.h"
#include "tests/support/capture.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The addresses of the recording.
constexpr char kAlice[] = "10.1.1.11";
constexpr char kBob[] = "10.1.1.12";
constexpr uint32_t kRecordedRtpPort = 5000;

IPAddressPort At(std::string_view address, uint32_t port) {
  return {ParseDottedQuad(address).value(), port};
}

class H323NewerPeerTest : public H323CallFixture {
 protected:
  /// Both sides ask who is master, and the peer agrees with what the phone works out.
  void StartUpAsRecorded(std::string_view determination) {
    peer->Say("slow.05.terminalCapabilitySet");
    peer->Say(determination);
    peer->ExpectH245("terminalCapabilitySet");
    peer->Say("slow.08.terminalCapabilitySetAck");
    const ASN1ValuePtr answer = peer->ExpectH245("masterSlaveDeterminationAck");
    peer->Say(ASN1View(answer)["decision"]["slave"] ? "slow.09.masterSlaveDeterminationAck"
                                                    : "slow.10.masterSlaveDeterminationAck");
  }

  void Talk(RtpPeer& rtp) {
    Await([&] { return HasAudioBothWays(phone.newest) && !rtp.GetPackets().empty(); });
    EXPECT_EQ(rtp.GetPackets().front().header.payloadType, ALaw().payloadType);
    peer->Say("slow.16.userInput");
    peer->Say("fast.03.INFORMATION");
    peer->Say("slow.17.roundTripDelayRequest");
    peer->ExpectH245("roundTripDelayResponse");
  }

  /// The recorded endpoints do not wait for an answer.
  void HangUpAsRecorded(std::string_view releaseComplete) {
    peer->Say("slow.19.endSessionCommand");
    peer->Say(releaseComplete);
    peer.emplace();
    Await([&] { return !phone.newest; });
    EXPECT_THAT(phone.endings,
                ElementsAre(EndedWith(H323CallEndReason::kNormal, HasSubstr("Other party"))));
  }
};

TEST_F(H323NewerPeerTest, CallsUsOfferingFastStartAndTunnelling) {
  const TestHost alice(kBob, kAlice);
  GetOptions().HostAddress = At(kBob, 0);
  Capture capture;
  std::optional<TestHost::Visit> visit(alice);
  RtpPeer rtp(At(kAlice, kRecordedRtpPort));
  peer->signalling.Connect(At(kBob, kCallSignallingPort));
  visit.reset();
  peer->Say("fast.01.SETUP");
  AwaitState(CallState::kIncomingCall);

  const SessionInfo session = Call().GetSessionInfo();
  EXPECT_EQ(session.displayName, "alice");
  EXPECT_THAT(session.h323Aliases, ElementsAre("alice"));
  EXPECT_THAT(session.e164Numbers, ElementsAre("1001"));
  EXPECT_EQ(session.callType, "IP");
  EXPECT_EQ(session.protocolIdentifier, "0.0.8.2250.0.7");
  EXPECT_EQ(session.remoteAddress.ToText(), kAlice);

  EXPECT_TRUE(Call().Accept());
  const ASN1ValuePtr connect = GetUserInformation(*peer->ExpectQ931(kQ931Connect));
  visit.emplace(alice);
  peer->control.Connect(
      GetTransportAddress(GetMessageBody(connect)["connect"]["h245Address"]).value());
  visit.reset();
  StartUpAsRecorded("slow.07.masterSlaveDetermination");
  peer->Say("slow.12.openLogicalChannel");
  peer->AcceptChannel("slow.14.openLogicalChannelAck");
  Talk(rtp);
  HangUpAsRecorded("slow.20.RELEASE_COMPLETE");
  EXPECT_TRUE(capture.Stop().NothingMalformed("rtp"));
}

TEST_F(H323NewerPeerTest, AnswersOurCall) {
  const TestHost bob(kAlice, kBob);
  GetOptions().HostAddress = At(kAlice, 0);
  GetOptions().EarlyH245 = false;
  Capture capture;
  std::optional<TestHost::Visit> visit(bob);
  RtpPeer rtp(At(kBob, kRecordedRtpPort));
  peer->signalling.Listen(At(kBob, kCallSignallingPort));
  peer->control.Listen(At(kBob, ScriptedPeer::kRecordedControlPort));
  visit.reset();

  phone.Dial(std::string("H323:IP:") + kBob);
  EXPECT_EQ(Call().GetSessionInfo().displayName, "10.1.1.12:1720");
  peer->ExpectQ931(kQ931Setup);
  peer->Say("slow.02.CALL_PROCEEDING");
  peer->Say("slow.04.CONNECT");
  StartUpAsRecorded("slow.06.masterSlaveDetermination");
  peer->Say("slow.11.openLogicalChannel");
  peer->AcceptChannel();
  Talk(rtp);

  const SessionInfo session = Call().GetSessionInfo();
  EXPECT_EQ(session.displayName, "bob");
  EXPECT_EQ(session.remoteAddress, At(kBob, kCallSignallingPort));
  EXPECT_NE(session.program, "") << "without an ALERTING it comes from the CONNECT";
  HangUpAsRecorded("slow.21.RELEASE_COMPLETE");
  EXPECT_TRUE(capture.Stop().NothingMalformed("rtp"));
}

}  // namespace
}  // namespace velafon::test
