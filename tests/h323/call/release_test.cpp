#include <array>
#include <chrono>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/codec/tpkt.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/h323/call/call_fixture.h"
#include "tests/sound/rtp_peer.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Reason = H323CallEndReason;

constexpr CallState kLiveStates[] = {
    CallState::kNull,
    CallState::kIncomingCall,
    CallState::kAwaitingAdmission,
    CallState::kAcceptingCall,
    CallState::kOutgoingCall,
    CallState::kStartingH245,
    CallState::kAwaitingConnect,
    CallState::kOperational,
};

bool HasH245(CallState state) {
  return state >= CallState::kStartingH245;
}

using H323ReleaseTest = H323CallFixture;

// Once CONNECT has gone either way the call took place, and its end is normal clearing.
bool IsConnected(CallState state) {
  return state == CallState::kAcceptingCall || state == CallState::kStartingH245 ||
         state == CallState::kOperational;
}

TEST_F(H323ReleaseTest, HangupInEveryStateSendsReleaseComplete) {
  std::vector<Bytes> releases;
  std::vector<testing::Matcher<std::vector<std::string>>> expected;
  for (const CallState state : kLiveStates) {
    SCOPED_TRACE(GetH323CallStateName(state));
    Reach(state);
    EXPECT_TRUE(Call().Hangup());
    if (HasH245(state)) {
      peer->FollowShutdown();
    }
    if (state != CallState::kNull) {
      releases.push_back(peer->ExpectQ931(kQ931ReleaseComplete)->Encode());
      // Only a call that the phone was offered is refused; a caller simply clears.
      const bool refused = !IsConnected(state) && state != CallState::kOutgoingCall &&
                           state != CallState::kAwaitingConnect;
      expected.push_back(refused ? ElementsAre("", "3") : ElementsAre("16", ""));
    }
    EXPECT_EQ(peer->signalling.Receive(), std::nullopt);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal, "You have requested call hang up."));
  }
  // Cause and the index of the reason, destinationRejection being 3.
  const CaptureFile judged = JudgeWithTshark(H323Layer::kQ931, releases);
  EXPECT_THAT(judged.Fields("h225.releaseComplete_element && !_ws.malformed",
                            {"q931.cause_value", "h225.reason"}),
              ElementsAreArray(expected));
}

TEST_F(H323ReleaseTest, NormalClearingAfterConnectIsTheOtherPartysHangup) {
  for (const CallState state : {CallState::kStartingH245, CallState::kOperational}) {
    SCOPED_TRACE(GetH323CallStateName(state));
    Reach(state);
    peer->Say("slow.20.RELEASE_COMPLETE");
    peer->FollowShutdown();
    EXPECT_THAT(AwaitEnd(),
                EndedWith(Reason::kNormal, StartsWith("Other party hangs up the call.")));
  }
  // Before CONNECT the same message is the end of an attempt.
  Reach(CallState::kAwaitingConnect);
  peer->Say("slow.20.RELEASE_COMPLETE");
  peer->FollowShutdown();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kAbortedByPeer));
}

// What Exit does to every call. A peer that has gone is not waited for; one that is still there but
// answers nothing is given at most the longest of the waits, here with no close timer of our own.
TEST_F(H323ReleaseTest, AHangupEndsInTimeWhateverThePeerDoes) {
  constexpr uint32_t kLongestWaitMs = 30000 + 3000;  // T103 or T108, then the end of the session.
  GetOptions().ForceCLCTimeout = 0;
  for (const bool gone : {true, false}) {
    for (const CallState state : kLiveStates) {
      SCOPED_TRACE(Format("%s, peer %s", GetH323CallStateName(state), gone ? "gone" : "silent"));
      Reach(state);
      if (state == CallState::kOperational) {
        OpenAudio();
      }
      if (gone) {
        peer.emplace();
      }
      if (phone.newest) {
        Call().Hangup();
      }
      if (!gone) {
        loop.Advance(kLongestWaitMs);
      }
      Await([&] { return !phone.newest; });
      AwaitEnd();
    }
  }
}

TEST_F(H323ReleaseTest, HangupBeforeTheFirstStepPlacesNoCall) {
  phone.Dial("H323:IP:127.0.0.1")->Hangup();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
  EXPECT_THAT(phone.notifications, testing::Not(testing::Contains(kIncomingCall)));
}

TEST_F(H323ReleaseTest, LostSignallingEndsTheCallInEveryState) {
  for (const CallState state : kLiveStates) {
    SCOPED_TRACE(GetH323CallStateName(state));
    Reach(state);
    peer->signalling.Drop();
    if (HasH245(state)) {
      peer->FollowShutdown();
    }
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kUnexpected));
  }
}

TEST_F(H323ReleaseTest, LostControlChannelEndsTheCallInEveryState) {
  for (const CallState state :
       {CallState::kStartingH245, CallState::kAwaitingConnect, CallState::kOperational}) {
    SCOPED_TRACE(GetH323CallStateName(state));
    Reach(state);
    if (state == CallState::kOperational) {
      OpenAudio();
    }
    peer->control.Drop();
    peer->ExpectQ931(kQ931ReleaseComplete);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kControlChannelLost));
  }
}

TEST_F(H323ReleaseTest, ConnectionsLostDuringTheHangupKeepItsReason) {
  Reach(CallState::kOperational);
  OpenAudio();
  Call().Hangup();
  peer->ExpectH245("closeLogicalChannel");
  peer.emplace();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
}

TEST_F(H323ReleaseTest, ReleaseCompleteEndsTheCallInEveryState) {
  const std::pair<CallState, Reason> kCases[] = {
      {CallState::kIncomingCall, Reason::kIncomingSetupAborted},
      {CallState::kAwaitingAdmission, Reason::kIncomingSetupAborted},
      {CallState::kAcceptingCall, Reason::kIncomingSetupAborted},
      {CallState::kStartingH245, Reason::kAbortedByPeer},
      {CallState::kAwaitingConnect, Reason::kAbortedByPeer},
      {CallState::kOperational, Reason::kNormal},
  };
  for (const auto& [state, reason] : kCases) {
    SCOPED_TRACE(GetH323CallStateName(state));
    Reach(state);
    peer->Say("refused.01.RELEASE_COMPLETE");
    if (HasH245(state)) {
      peer->FollowShutdown();
    }
    // This one has a cause but no reason, so nothing of it is shown.
    EXPECT_THAT(AwaitEnd(), EndedWith(reason, Not(HasSubstr("Cause"))));
  }
}

TEST_F(H323ReleaseTest, OnlyTheCallsOwnReferenceEndsIt) {
  Reach(CallState::kOperational);
  Bytes release = peer->InThisCall("refused.01.RELEASE_COMPLETE");
  release[3] ^= 1;
  peer->signalling.Send(release);
  loop.Settle();
  EXPECT_EQ(Call().GetState(), CallState::kOperational);
  peer->Say("refused.01.RELEASE_COMPLETE");
  peer->FollowShutdown();
  EXPECT_THAT(AwaitEnd(),
              EndedWith(Reason::kNormal, HasSubstr("RELEASE COMPLETE message received")));

  // A SETUP with the global reference is no call.
  Reach(CallState::kNull);
  Bytes setup = Recorded("slow.01.SETUP").octets;
  setup[2] = setup[3] = 0;
  peer->signalling.Send(setup);
  const Q931MessagePtr refusal = peer->ExpectQ931(kQ931ReleaseComplete);
  EXPECT_EQ(refusal->GetCallReference(), kCallReferenceFlag);
  EXPECT_EQ(GetCause(*refusal).GetValue(), kCauseInvalidCallReference);
  peer->signalling.Send(Recorded("slow.01.SETUP").octets);
  peer->ExpectQ931(kQ931Alerting);
  AwaitState(CallState::kIncomingCall);
  EXPECT_TRUE(Call().Hangup());
  peer->ExpectQ931(kQ931ReleaseComplete);
  AwaitEnd();
}

// As an independent stack does: both at once, and then it hears only the EndSessionCommand that
// it waits for. The phone asks it nothing, and its sound stops before the command leaves.
TEST_F(H323ReleaseTest, APeerThatHangsUpFirstIsAskedNothingAndHearsTheEndAtOnce) {
  for (const bool commandFirst : {true, false}) {
    SCOPED_TRACE(commandFirst ? "endSessionCommand first" : "RELEASE COMPLETE first");
    std::optional<RtpPeer> rtp(std::in_place);
    Reach(CallState::kOperational);
    peer->Say("slow.11.openLogicalChannel");
    peer->AcceptChannelAt(rtp->GetAddress());
    Await([&] { return HasAudioBothWays(phone.newest) && !rtp->GetPackets().empty(); });
    const ProtocolId id = Call().GetId();
    logText.clear();

    const auto start = std::chrono::steady_clock::now();
    if (commandFirst) {
      peer->Say("slow.19.endSessionCommand");
      peer->Say("slow.20.RELEASE_COMPLETE");
    } else {
      peer->Say("slow.20.RELEASE_COMPLETE");
      peer->Say("slow.19.endSessionCommand");
    }
    peer->ExpectH245("endSessionCommand");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(engine->HasSender(id));
    EXPECT_FALSE(engine->HasReceiver(id));
    const size_t packets = rtp->GetPackets().size();
    RecordProperty(
        commandFirst ? "EndSessionAfterCommandUs" : "EndSessionAfterReleaseUs",
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));

    Await([&] { return !phone.newest; });
    EXPECT_EQ(rtp->GetPackets().size(), packets);
    rtp.reset();
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal, HasSubstr("Other party")));
    EXPECT_THAT(logText, testing::Not(HasSubstr("Requesting")));
    EXPECT_THAT(logText, testing::Not(HasSubstr("Get tired")));
  }
}

TEST_F(H323ReleaseTest, RefusedSetupIsARejectionAlsoAfterEarlyH245) {
  for (const bool early : {false, true}) {
    DialPeer();
    if (early) {
      OfferEarlyH245(kQ931CallProceeding);
      AwaitState(CallState::kStartingH245);
    }
    peer->Say("busy.01.RELEASE_COMPLETE");
    if (early) {
      peer->FollowShutdown();
    }
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kRejectedByPeer));
  }
}

TEST_F(H323ReleaseTest, TheEndOfTheConnectionDoesNotOvertakeJoinedMessages) {
  Reach(CallState::kOutgoingCall);
  peer->signalling.SendTogether({peer->InThisCall("slow.02.CALL_PROCEEDING"),
                                 peer->InThisCall("slow.03.ALERTING"),
                                 peer->InThisCall("busy.01.RELEASE_COMPLETE")});
  peer->signalling.Drop();
  EXPECT_THAT(AwaitEnd(),
              EndedWith(Reason::kAbortedByPeer,
                        StartsWith("Reason: no address in AlternativeAddress\nCause: User busy")));
}

TEST_F(H323ReleaseTest, SetupMayComeOctetByOctetButBadFramingEndsTheCall) {
  Reach(CallState::kNull);
  const Bytes frame = *MakeTpktFrame(Recorded("slow.01.SETUP").octets);
  for (const uint8_t octet : frame) {
    peer->signalling.SendRaw({&octet, 1});
    loop.RunOne(1);
  }
  AwaitState(CallState::kIncomingCall);
  peer->signalling.SendRaw(AsBytes("GET / HTTP/1.1\r\n"));
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kUnexpected, HasSubstr("Protocol error")));
}

// A TPKT length below that of its own header leaves nothing after it that could be read. On the
// H.245 connection, as on the call-signalling one, it ends the call and the connection with it. A
// frame of the header alone keeps the connection alive and asks nothing.
TEST_F(H323ReleaseTest, BadFramingOnTheControlChannelEndsTheCall) {
  for (const uint8_t length : std::array<uint8_t, 3>{0, 3, 4}) {
    SCOPED_TRACE(static_cast<int>(length));
    Reach(CallState::kOperational);
    peer->control.SendRaw(std::array<uint8_t, 4>{kTpktVersion, 0, 0, length});
    if (length == kTpktHeaderSize) {
      Call().Hangup();
      peer->FollowShutdown();
      EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
      continue;
    }
    peer->ExpectQ931(kQ931ReleaseComplete);
    while (peer->control.Receive()) {
    }
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kControlChannelLost, HasSubstr("Protocol error")));
  }
}

// Without a close timer of their own, the channels wait as long as H.245 lets a request wait.
TEST_F(H323ReleaseTest, ASilentPeerIsGivenThreeSecondsForChannelsAndThreeForTheSession) {
  for (const auto& [option, channelsMs] : {std::pair{3000, 3000}, std::pair{0, 30000}}) {
    SCOPED_TRACE(option);
    GetOptions().ForceCLCTimeout = option;
    Reach(CallState::kOperational);
    OpenAudio();
    Call().Hangup();
    loop.Advance(channelsMs - 1);
    EXPECT_EQ(Call().GetChannelManager().GetChannelCount(kAnyChannel), 2);
    loop.Advance(1);
    peer->ExpectH245("endSessionCommand");
    loop.Advance(2999);
    ASSERT_TRUE(phone.newest);
    loop.Advance(1);
    peer->ExpectQ931(kQ931ReleaseComplete);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal));
  }
}

TEST_F(H323ReleaseTest, APeerThatKeepsItsCapabilitiesToItselfIsGivenThirtySeconds) {
  Reach(CallState::kStartingH245);
  peer->ExpectH245("masterSlaveDetermination");
  peer->control.SendTogether({Recorded("slow.08.terminalCapabilitySetAck").octets,
                              Recorded("slow.10.masterSlaveDeterminationAck").octets});
  peer->ExpectH245("masterSlaveDeterminationAck");
  loop.Settle();
  loop.Advance(29999);
  EXPECT_EQ(Call().GetState(), CallState::kStartingH245);
  loop.Advance(1);
  peer->ExpectH245("endSessionCommand");
  loop.Advance(3000);
  EXPECT_THAT(AwaitEnd(),
              EndedWith(Reason::kStartupFailed, "Other party has not sent its capabilities"));
}

TEST_F(H323ReleaseTest, AnOutgoingCallIsNotLeftProceedingOrRingingForGood) {
  const std::tuple<const char*, uint32_t, const char*> kCases[] = {
      {"slow.02.CALL_PROCEEDING", 30000, "not been alerted"},
      {"slow.03.ALERTING", 180000, "did not answer"},
  };
  for (const auto& [message, limitMs, details] : kCases) {
    SCOPED_TRACE(message);
    DialPeer();
    peer->Say(message);
    loop.Settle();
    loop.Advance(limitMs - 1);
    ASSERT_TRUE(phone.newest);
    loop.Advance(1);
    EXPECT_EQ(GetCause(*peer->ExpectQ931(kQ931ReleaseComplete)).GetValue(),
              kCauseRecoveryOnTimerExpiry);
    EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNoResponse, HasSubstr(details)));
  }
}

// A gateway into the telephone network that reports progress plays ringback or an announcement in
// band, for as long as the network lets it; the user decides when to give up.
TEST_F(H323ReleaseTest, AfterProgressTheCallWaitsForTheUser) {
  constexpr uint8_t kProgressIndicatorElement = 0x1E;
  const Q931MessagePtr setup = DialPeer();
  peer->Say("slow.02.CALL_PROCEEDING");
  Q931Message progress(kQ931Progress, setup->GetCallReference() ^ kCallReferenceFlag);
  // In-band information is now available, in the public network of the calling user.
  progress.AddElement(Q931InformationElement(kProgressIndicatorElement, {0x82, 0x88}));
  peer->signalling.Send(progress.Encode());
  loop.Settle();
  loop.Advance(60000);
  EXPECT_FALSE(peer->signalling.HasFrame());
  ASSERT_TRUE(phone.newest);
  EXPECT_EQ(Call().GetState(), CallState::kOutgoingCall);
  EXPECT_TRUE(Call().Hangup());
  EXPECT_EQ(GetCause(*peer->ExpectQ931(kQ931ReleaseComplete)).GetValue(), kCauseNormalCallClearing);
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kNormal, "You have requested call hang up."));
}

TEST_F(H323ReleaseTest, Timeouts) {
  const struct {
    CallState state;
    int32_t autoHangupSeconds;
    uint32_t afterMs;
    Reason reason;
    const char* details;
  } kCases[] = {
      {CallState::kNull, 0, 30000, Reason::kIncomingSetupFailed, "No SETUP"},
      {CallState::kOutgoingCall, 0, 4000, Reason::kNoResponse, ""},
      {CallState::kStartingH245, 0, 33000, Reason::kStartupFailed, "T101 expiry"},
      {CallState::kAcceptingCall, 0, 30000, Reason::kStartupFailed, "H.245 channel in 30000 ms"},
      {CallState::kIncomingCall, 45, 45000, Reason::kNormal, ""},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(GetH323CallStateName(row.state));
    GetOptions().Service2 = row.autoHangupSeconds;
    Reach(row.state);
    loop.Settle();
    loop.Advance(row.afterMs - 1);
    ASSERT_TRUE(phone.newest);
    loop.Advance(1);
    EXPECT_THAT(AwaitEnd(), EndedWith(row.reason, HasSubstr(row.details)));
  }
}

TEST_F(H323ReleaseTest, OnlyARefusalOfOurCapabilitiesEndsTheCallAsRejected) {
  Reach(CallState::kStartingH245);
  ASN1Builder reject(kH245Module, "TerminalCapabilitySetReject");
  reject["sequenceNumber"] =
      ASN1View(peer->ExpectH245("terminalCapabilitySet"))["sequenceNumber"].GetInteger().value();
  reject["cause"].Select("unspecified");
  peer->SendH245("response", "terminalCapabilitySetReject", reject.Take());
  peer->FollowShutdown();
  EXPECT_THAT(AwaitEnd(), EndedWith(Reason::kCapabilitiesRejected));
}

}  // namespace
}  // namespace velafon::test
