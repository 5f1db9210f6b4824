/*
 * Calls between the phone under test and SIPp run here over real sockets, each test once over UDP
 * and once over TCP. A test writes the peer's half as a chain of steps, starts SIPp with it, plays
 * the user's half through the phone, and waits for the text with which the call ends. It then asks
 * SIPp whether its script ran through, so both ends have to agree on what happened. The phone is
 * started before SIPp, because a script that calls needs a listener. Time on the phone's side
 * moves through its loop, which some tests push forward by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/format.h"
#include "core/options.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sip/support/sipp.h"
#include "tests/support/peer_program.h"
#include "tests/support/ports.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using Scenario = SippScenario;
using testing::HasSubstr;
using testing::Not;

/// The parameter says whether the calls go over TCP.
class SippCall : public testing::TestWithParam<bool>, public BareSIPPhone {
 protected:
  // Runs before the test body, so the phone already listens when the body starts a SIPp that
  // places calls. Options that a body changes take effect on a running phone.
  SippCall() { Start(); }

  // GoogleTest builds a new fixture for each test, so a body may change this setup without
  // touching other tests. It must do so before it hands the setup to a Sipp.
  SippSetup setup_{.tcp = GetParam()};
};

// With the empty prefix, the names read like SippCall.UserRejects/TCP. GoogleTest needs the
// suffixes to be unique and to hold no punctuation.
INSTANTIATE_TEST_SUITE_P(, SippCall, testing::Bool(),
                         [](const auto& test) { return test.param ? "TCP" : "UDP"; });

// The phone dials, so SIPp has to be up first to supply the URL. The script ends with the wait for
// a BYE, hence it can succeed only after the phone has hung up.
TEST_P(SippCall, OutgoingHasSoundBothWays) {
  Sipp sipp(Scenario().Answer(Scenario::Audio("8")).ExpectBye(), setup_);
  const ProtocolId id = Dial(sipp.GetURL());
  ASSERT_TRUE(AwaitStatus(id, "Operational"));
  EXPECT_TRUE(HearsEcho());
  // The session's data are read while the call is up, before Hangup ends it.
  const SessionInfo& info = Call(id).GetSessionInfo();
  EXPECT_EQ(info.callType, GetParam() ? "TCP" : "UDP");
  EXPECT_EQ(info.GetProgramText(), "SIPp version 3");
  EXPECT_EQ(info.remoteAddress.ToText(), "127.0.0.1");
  Call(id).Hangup();
  EXPECT_EQ(AwaitEndText(id), "Session terminated");
  EXPECT_TRUE(sipp.Succeeds());
}

TEST_P(SippCall, IncomingHasSoundBothWays) {
  Sipp sipp(Scenario().Call().ExpectBye(), setup_);
  const ProtocolId id = AwaitIncomingCall();
  EXPECT_EQ(Call(id).GetSessionInfo().remoteName, "Sipp");
  EXPECT_EQ(Call(id).GetSessionInfo().program, "SIPp");
  Call(id).Accept();
  ASSERT_TRUE(AwaitStatus(id, "Operational"));
  EXPECT_TRUE(HearsEcho());
  Call(id).Hangup();
  EXPECT_EQ(AwaitEndText(id), "Session terminated");
  EXPECT_TRUE(sipp.Succeeds());
}

// The phone's host has a second interface that holds the default route, and each peer reaches
// only its own network. Every message names the address by which it reaches its peer.
TEST_P(SippCall, EachPeerIsToldTheAddressOfItsOwnNetwork) {
  const TestHost near("192.0.2.1", "192.0.2.2", TestHost::Reach::kOwnNetwork);
  const TestHost far("198.51.100.1", "198.51.100.2", TestHost::Reach::kOwnNetwork);
  // The default route leads to the far network. A phone that named the address of its default
  // route to everybody would pass the round with the far peer and fail the one with the near peer.
  OutputOf({"ip", "route", "add", "default", "via", far.GetAddress()});
  // Each pass swaps the roles: the local address that has to appear for one peer is the one that
  // must not leak to the other.
  for (const auto& [peer, other] : {std::pair(&near, &far), std::pair(&far, &near)}) {
    SCOPED_TRACE(peer->GetAddress());
    const std::string own = peer->GetLocalAddress();
    SippSetup setup = setup_;
    setup.address = peer->GetAddress();
    setup.target = own + ":5060";
    setup.host = peer;
    // Looks at the places where SIP and SDP carry the sender's address: Via, Contact, the
    // connection line and the origin line. The last check also catches the wrong address in a
    // place that the others don't look at.
    const auto expectOwnAddress = [&](const std::string& messages) {
      EXPECT_THAT(messages,
                  HasSubstr(Format("Via: SIP/2.0/%s %s:5060", setup.tcp ? "TCP" : "UDP", own)));
      EXPECT_THAT(messages, HasSubstr("Contact: <sip:" + own + ":5060"));
      EXPECT_THAT(messages, HasSubstr("c=IN IP4 " + own));
      EXPECT_THAT(messages, testing::ContainsRegex("o=- [0-9]+ [0-9]+ IN IP4 " + own));
      EXPECT_THAT(messages, Not(HasSubstr(other->GetLocalAddress())));
    };

    // The incoming call comes first: here the phone has to choose its address for a response,
    // while in the call it dials below it has to choose one for a request.
    Sipp caller(Scenario().Call().ExpectBye(), setup);
    const ProtocolId incoming = AwaitIncomingCall();
    Call(incoming).Accept();
    ASSERT_TRUE(AwaitStatus(incoming, "Operational"));
    EXPECT_TRUE(HearsEcho());
    Call(incoming).Hangup();
    EXPECT_EQ(AwaitEndText(incoming), "Session terminated");
    EXPECT_TRUE(caller.Succeeds());
    expectOwnAddress(caller.GetMessages());

    Sipp callee(Scenario().Answer(Scenario::Audio("8")).ExpectBye(), setup);
    const ProtocolId outgoing = Dial(callee.GetURL());
    ASSERT_TRUE(AwaitStatus(outgoing, "Operational"));
    // An INVITE whose transaction missed the answer would now be sent again.
    loop.Advance(GetOptions().SIPTimerT1);
    EXPECT_TRUE(HearsEcho());
    Call(outgoing).Hangup();
    EXPECT_EQ(AwaitEndText(outgoing), "Session terminated");
    EXPECT_TRUE(callee.Succeeds());
    expectOwnAddress(callee.GetMessages());
  }
}

// "uac" names a scenario built into SIPp instead of one written here: it calls, waits a while and
// hangs up. The phone must therefore answer by itself, and the test just waits for the end.
TEST_P(SippCall, ItsOwnCallerIsServed) {
  host->autoAccept = true;
  // Turns off SIPp's retransmissions, so a lost or ignored message shows as a failure instead of
  // being covered by a repeat.
  setup_.arguments = {"-nr"};
  Sipp sipp("uac", setup_);
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
  EXPECT_TRUE(sipp.Succeeds());
}

// Over TCP, SIPp places both calls and the requests after them over one connection.
TEST_P(SippCall, CallerPlacesCallAfterCallOverItsConnection) {
  // Set before SIPp starts, since the first INVITE may arrive at once.
  host->autoAccept = true;
  setup_.calls = 2;
  // SIPp may have one call open at a time, so the second begins when the first is over. A call
  // here goes on past its BYE to an OPTIONS, which the phone refuses with 405.
  setup_.arguments = {"-l", "1"};
  Sipp sipp(Scenario().Call().Bye().Request("OPTIONS").Expect("405"), setup_);
  for (int i = 0; i < setup_.calls; ++i) {
    EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
  }
  EXPECT_TRUE(sipp.Succeeds());
}

// The ACK for a refusal has to carry the To tag that the refusal brought, here sipp1, or the peer
// could not match it.
TEST_P(SippCall, BusyCalleeIsAcknowledged) {
  Sipp sipp(Scenario().ExpectInvite().RespondToInvite("486 Busy Here").Expect("ACK", "tag=sipp1"),
            setup_);
  EXPECT_EQ(AwaitEndText(Dial(sipp.GetURL())), "Session rejected: 486 Busy Here");
  EXPECT_TRUE(sipp.Succeeds());
}

TEST_P(SippCall, UserRejects) {
  Sipp sipp(Scenario().Invite().Expect("100").Expect("180").Expect("486").AckFailure(), setup_);
  const ProtocolId id = AwaitIncomingCall();
  // Gives the ringing response its time. The script insists on a 180 before the 486, whereas the
  // test of a rejection at exit skips this wait and expects no 180.
  loop.Advance(300);
  Call(id).Reject();
  EXPECT_EQ(AwaitEndText(id), "Incoming call rejected");
  EXPECT_TRUE(sipp.Succeeds());
}

TEST_P(SippCall, CallerCancels) {
  Sipp sipp(Scenario().CancelledCall(), setup_);
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Cancelled by peer");
  EXPECT_TRUE(sipp.Succeeds());
}

// The description in the 183 opens the sound before the call is answered. A CANCEL is a
// transaction of its own, so two answers follow: a 200 for the CANCEL and a 487 for the INVITE,
// and the phone acknowledges the latter.
TEST_P(SippCall, UserCancelsDuringEarlyMedia) {
  Sipp sipp(Scenario()
                .ExpectInvite()
                .RespondToInvite("183 Session Progress", Scenario::Audio())
                .Expect("CANCEL")
                .Respond()
                .RespondToInvite("487 Request Terminated")
                .Expect("ACK"),
            setup_);
  const ProtocolId id = Dial(sipp.GetURL());
  ASSERT_TRUE(AwaitStatus(id, "Session Progress"));
  EXPECT_TRUE(HearsEcho());
  Call(id).Hangup();
  EXPECT_EQ(AwaitEndText(id), "Canceled");
  // The end text tells the user the result, while the details keep the step at which the call was
  // given up.
  EXPECT_EQ(host->calls[id].end->details, "Canceling");
  EXPECT_TRUE(sipp.Succeeds());
}

// Hangup follows Dial without a wait for any status. SIP forbids a CANCEL before a provisional
// response, so the phone has to remember the wish and act on it when the 180 arrives. The pattern
// wants exactly one Via, with 16 hex digits after the fixed start of the branch, directly before
// Max-Forwards.
TEST_P(SippCall, HangUpBeforeRingingStillCancels) {
  // Without a branch an RFC 3261 peer drops the requests unanswered.
  constexpr std::string_view kNewRequest =
      "Via: SIP/2.0/(UDP|TCP) [^;]+;branch=z9hG4bK[0-9a-fA-F]{16}[[:space:]]+Max-Forwards: 70";
  Sipp sipp(Scenario()
                .ExpectInvite(kNewRequest)
                .RespondToInvite("180 Ringing")
                .Expect("CANCEL", kNewRequest)
                .Respond()
                .RespondToInvite("487 Request Terminated")
                .Expect("ACK"),
            setup_);
  const ProtocolId id = Dial(sipp.GetURL());
  Call(id).Hangup();
  EXPECT_EQ(AwaitEndText(id), "Canceled");
  EXPECT_TRUE(sipp.Succeeds());
}

// The peer accepts the CANCEL, but its 200 for the INVITE shows that the call was answered after
// all. The phone must then acknowledge that answer and send a BYE, or the peer would stay in a
// call. The user still reads "Canceled".
TEST_P(SippCall, AnswerThatCrossesTheCancelIsHungUp) {
  Sipp sipp(Scenario()
                .ExpectInvite()
                .RespondToInvite("180 Ringing")
                .Expect("CANCEL")
                .Respond()
                .RespondToInvite("200 OK", Scenario::Audio())
                .Expect("ACK")
                .ExpectBye(),
            setup_);
  const ProtocolId id = Dial(sipp.GetURL());
  ASSERT_TRUE(AwaitStatus(id, "Ringing"));
  Call(id).Hangup();
  EXPECT_EQ(AwaitEndText(id), "Canceled");
  EXPECT_TRUE(sipp.Succeeds());
}

TEST_P(SippCall, CalleeHoldsResumesAndHangsUp) {
  Sipp sipp(Scenario()
                .Answer()
                .Reinvite(Scenario::Audio("0", "0.0.0.0"), "c=IN IP4 0.0.0.0")
                .Reinvite(Scenario::Audio(), "c=IN IP4 127.0.0.1")
                .Bye(),
            setup_);
  const ProtocolId id = Dial(sipp.GetURL());
  EXPECT_EQ(AwaitEndText(id), "Peer hung up");
  // The statuses are read from the host's record afterwards, as a hold may pass too quickly to be
  // awaited. "Operational" also precedes the hold, so the check of the last entry is what proves
  // the resumption.
  EXPECT_THAT(host->calls[id].statuses, testing::IsSupersetOf({"On Hold", "Operational"}));
  EXPECT_EQ(host->calls[id].statuses.back(), "Operational");
  EXPECT_TRUE(sipp.Succeeds());
}

// The call uses the dynamic payload number 97, mapped to PCMA. A re-INVITE without a description
// and one that offers just format 18 get 488, and an INFO gets 405. The last re-INVITE offers 97
// again and must be answered with that same number, which shows that the refusals left the running
// session alone.
TEST_P(SippCall, UnusableReinvitesAreRefusedAndTheCallGoesOn) {
  host->autoAccept = true;
  Sipp sipp(
      Scenario()
          .Call(Scenario::Audio("97\na=rtpmap:97 PCMA/8000"))
          .Request("INVITE")
          .Expect("488")
          .AckFailure()
          .Request("INVITE", Scenario::Audio("18"))
          .Expect("488")
          .AckFailure()
          .Request("INFO")
          .Expect("405", "Allow: INVITE,ACK,CANCEL,BYE")
          .Reinvite(Scenario::Audio("97\na=rtpmap:97 PCMA/8000"), "RTP/AVP 97.*rtpmap:97 PCMA/8000")
          .Bye(),
      setup_);
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
  EXPECT_TRUE(sipp.Succeeds());
}

// The edits rely on the CSeq numbers that the script hands out. The call is 1, and a CANCEL for it
// comes too late to end it. The BYE is 2, and its wrong tag earns a 481. INVITE 3 is answered but
// not yet acknowledged, so INVITE 4 gets a 500. After the late ACK for 3, the next INVITE would be
// 5 but is sent as 2, below what the phone has seen, and gets a 500 too. The final BYE shows that
// the call outlived all this.
TEST_P(SippCall, RequestsOutOfTurnGetTheirAnswers) {
  host->autoAccept = true;
  Sipp sipp(Scenario()
                .Call()
                .Cancel()
                .Expect("200", "CSeq: 1 CANCEL")
                .Request("BYE")
                .Edit("tag=sipp", "tag=guess")
                .Expect("481")
                .Request("INVITE", Scenario::Audio("0\nc=IN IP4 0.0.0.0"))
                .Edit("c=IN IP4 [media_ip]\n", "")
                .Expect("200", "c=IN IP4 0.0.0.0")
                .Request("INVITE", Scenario::Audio())
                .Expect("500")
                .AckFailure()
                .Request("ACK")
                .Edit("4 ACK", "3 ACK")
                .Request("INVITE", Scenario::Audio())
                .Edit("5 INVITE", "2 INVITE")
                .Expect("500")
                .AckFailure()
                .Edit("5 ACK", "2 ACK")
                .Bye(),
            setup_);
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
  EXPECT_TRUE(sipp.Succeeds());
}

// The script never acknowledges the answer before its BYE. The added header uses v, the short form
// of Via, and the response must return both entries in order with the unknown parameter x=y
// intact.
TEST_P(SippCall, ByeBeforeTheAckIsAnsweredWithAllItsVias) {
  host->autoAccept = true;
  Sipp sipp(Scenario()
                .Invite()
                .ExpectAnswer()
                .Request("BYE")
                .Edit("Max-Forwards", "v: SIP/2.0/UDP 10.0.0.1;x=y\nMax-Forwards")
                .Expect("200", "branch=z9hG4bK[-0-9]+,SIP/2.0/UDP 10.0.0.1;x=y"),
            setup_);
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
  EXPECT_TRUE(sipp.Succeeds());
}

// In turn the offer lacks a connection address, names a multicast group, and asks for the secure
// profile RTP/SAVP. The host does learn of these calls, as they can be read and fail just at the
// choice of a stream.
TEST_P(SippCall, OfferWithoutAUsableStreamIsNotAcceptable) {
  host->autoAccept = true;
  const std::pair<std::string_view, std::string_view> kEdits[] = {
      {"c=IN IP4 [media_ip]\n", ""},
      {"c=IN IP4 [media_ip]\n", "c=IN IP4 239.1.2.3/127\n"},
      {"RTP/AVP", "RTP/SAVP"}};
  for (const auto& [from, to] : kEdits) {
    SCOPED_TRACE(to);
    Sipp sipp(Scenario().Invite().Edit(from, to).Expect("100").Expect("488").AckFailure(), setup_);
    EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Unable to agree on audio streams");
    EXPECT_TRUE(sipp.Succeeds());
  }
}

// SDP requires the s= line, so without it the description cannot be parsed. The phone refuses with
// 400 before the host hears of a call. The check for no calls comes after Succeeds, as before that
// it would hold trivially.
TEST_P(SippCall, OfferThatCannotBeReadIsABadRequest) {
  Sipp sipp(Scenario()
                .Invite()
                .Edit("s=-\n", "")
                .Expect("400", "Cannot parse this SDP message")
                .AckFailure(),
            setup_);
  EXPECT_TRUE(sipp.Succeeds());
  EXPECT_THAT(host->calls, testing::IsEmpty());
}

// An INVITE without an offer is refused without becoming a call. The CANCEL that follows finds
// nothing left to cancel and gets 481.
TEST_P(SippCall, WhatBelongsToNoCallIsRefused) {
  Sipp sipp(Scenario().Invite("").Expect("488").AckFailure().Cancel().Expect("481"), setup_);
  EXPECT_TRUE(sipp.Succeeds());
  EXPECT_THAT(host->calls, testing::IsEmpty());
}

TEST_P(SippCall, RingingCallIsRejectedAtExit) {
  Sipp sipp(Scenario().Invite().Expect("100").Expect("486").AckFailure(), setup_);
  const ProtocolId id = AwaitIncomingCall();
  // Hanging up a call that still rings does nothing while the program stays open. RunPending lets
  // a wrongly queued rejection show itself before the check. Once the host is closing, the same
  // Hangup rejects the call.
  Call(id).Hangup();
  loop.RunPending();
  EXPECT_FALSE(host->calls[id].end);
  host->closing = true;
  Call(id).Hangup();
  EXPECT_EQ(AwaitEndText(id), "Incoming call rejected");
  EXPECT_TRUE(sipp.Succeeds());
}

TEST_P(SippCall, AThousandCallsLeaveNothingBehind) {
  constexpr int kCallsEachWay = 500;
  // Counts what a call could leave behind: protocol objects, timers, open descriptors and media
  // sessions.
  const auto census = [this] {
    return std::tuple(Protocol::GetLiveCount(), timers.GetTimerCount(), CountOpenDescriptors(),
                      engine->GetSessionCount());
  };
  // Taken with the phone already running, so its own sockets and timers are part of the baseline.
  const auto before = census();
  host->autoAccept = true;
  setup_.calls = kCallsEachWay;
  {
    // Each SIPp lives in a block of its own and is gone before the final count.
    Sipp callee(Scenario().Answer().ExpectBye(), setup_);
    for (int i = 0; i < kCallsEachWay; ++i) {
      const ProtocolId id = Dial(callee.GetURL());
      // Asserts stop the test at the first bad call, which spares hundreds of waits that would
      // fail as well.
      ASSERT_TRUE(AwaitStatus(id, "Operational"));
      loop.Advance(5000);  // The BYE of the call before has been answered.
      Call(id).Hangup();
      ASSERT_EQ(AwaitEndText(id), "Session terminated");
    }
    EXPECT_TRUE(callee.Succeeds());
  }
  {
    // Up to ten calls overlap. Over TCP each gets its own connection (tn), so the phone must also
    // let go of connections; over UDP they share one socket (u1).
    setup_.arguments = {"-l", "10", "-max_socket", "100", "-t", GetParam() ? "tn" : "u1"};
    Sipp caller(Scenario().Call().Bye(), setup_);
    for (int i = 0; i < kCallsEachWay; ++i) {
      ASSERT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
    }
    EXPECT_TRUE(caller.Succeeds());
  }
  // Lets timers that outlive their calls run out. The count is then repeated until it matches, and
  // a failure prints both tuples.
  loop.Advance(32000);
  EXPECT_TRUE(loop.RunUntil([&] { return census() == before; }))
      << testing::PrintToString(census()) << " after " << testing::PrintToString(before);
}

}  // namespace

}  // namespace velafon::test
