/*
 * Plays both ends of SIP calls on a simulated clock and checks what the phone sends, what its host
 * hears and whether sound flows. Most tests begin with Ring, Accept, Establish or DialPeer, which
 * store the call's id for Status, EndText and Call; those answering an INVITE also store the
 * phone's tag, so InDialog works only after one of them. Tell gives the kinds of the phone's
 * replies as one string, in which order counts, while Ask gives a reply itself. Tests that end
 * with ExpectNothingLeft also prove that no call or transaction outlives its timers. Options are
 * global, so tests set those they depend on.
 */
#include <array>
#include <sstream>

#include "call/call_notification.h"
#include "tests/sip/stack/scripted_fixture.h"
#include "tests/sound/rtp_peer.h"
#include "tests/support/name_server.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using SIPSession = ScriptedSIPTest;

// The realm matters: it is answered when ProxyDomain is empty, but not when that option names
// another realm such as example.org.
constexpr std::string_view kChallenge = R"(Digest realm="home", nonce="abc")";

// An address that cannot be used gives no session and an error text. The scheme's case does not
// matter: "SIP:" gets as far as the host name, and only that is refused.
TEST_F(SIPSession, UnusableAddressesAreRefused) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"sip", "SIP URL too short"},
      {"sips:127.0.0.1", "No SIP schema in URL"},
      {"sip:bob@", "Invalid URL"},
      {"SIP:bob@example.org", "DNS is not supported in this UA version"}};
  for (const auto& [address, error] : cases) {
    const NewSIPSession result = CProtocolSIPCore::GetInstance()->GetNewSIPSession(address);
    EXPECT_FALSE(result.session);
    EXPECT_EQ(result.error, error);
  }
  // An unknown transport is milder than the cases above: the session is created all the same and
  // the error text comes along with it, so a caller must not take a text alone for failure.
  const auto odd =
      CProtocolSIPCore::GetInstance()->GetNewSIPSession("sip:127.0.0.1:5070;transport=sctp");
  EXPECT_TRUE(odd.session->IsCreated());
  EXPECT_EQ(odd.error, "Given transport is not supported in this UA version");
}

// A plain TEST, because the fixture's constructor would already have started the phone. The host
// must be attached first, since the core is built with its id.
TEST(SIPCore, CallCanBePlacedBeforeTheStackHasRun) {
  BareSIPPhone phone;
  ScriptedSIPPeer peer(phone.loop);
  phone.host = phone.driver.Attach(std::make_unique<RecordingSIPHost>());
  phone.driver.Attach(std::make_unique<CProtocolSIPCore>(phone.host->GetId(), "ProtocolSIPCore"));
  phone.Dial(ScriptedSIPPeer::kURL);
  EXPECT_EQ(peer.Await().Kind(), "INVITE");

  // Ending the core must take the session and its unanswered INVITE with it. Of the two protocols
  // attached above, only the host may remain.
  CProtocolSIPCore::GetInstance()->MarkDead();
  phone.loop.RunPending();
  EXPECT_EQ(Protocol::GetLiveCount(), 1U) << Protocol::DumpAll();
}

TEST_F(SIPSession, OwnNameIsEscapedAndCannotAddAHeader) {
  // With both names empty, From has no display name at all, not even an empty pair of quotes.
  GetOptions().NameFirst = GetOptions().NameLast = "";
  EXPECT_THAT(DialPeer().Header("From"), testing::StartsWith("<sip:127.0.0.1>;tag="));
  GetOptions().NameFirst = "Zo\xC3\xAB \"Z\"";
  GetOptions().NameLast = "\\";
  EXPECT_THAT(DialPeer().Header("From"),
              testing::StartsWith("\"Zo\xC3\xAB \\\"Z\\\" \\\\\"<sip:127.0.0.1>;tag="));
  // Escaping cannot help against a line break, which would begin a new header, so no call is
  // placed and Dial gives 0.
  GetOptions().NameLast = "\r\nEvil: 1";
  EXPECT_EQ(Dial(ScriptedSIPPeer::kURL), 0U);
}

// The CANCEL gets its own 200 and the INVITE then ends with 487. The host must hear of the
// destruction before the end, and of both after the updates.
TEST_F(SIPSession, HostHearsOfAnIncomingCallInOrder) {
  Ring();
  EXPECT_EQ(peer_.Tell(PeerRequest("CANCEL")), "200 487");
  EXPECT_THAT(host->calls[id_].notifications,
              ElementsAre(kIncomingCall, kCallUpdated, kCallUpdated, kCallDestroyed, kCallEnded));
}

// The odd parameters, the bare To address and the Via entries of several transports would all show
// if the phone rebuilt these headers from parsed values instead of copying them.
TEST_F(SIPSession, ResponsesRepeatTheRequestToTheLetter) {
  const SIPText invite =
      PeerRequest("INVITE")
          .With("From", "\"B\" <sip:bob@127.0.0.1:5060;transport=UDP>;x=1;tag=peer;y")
          .With("To", "sip:phone@127.0.0.1:5060;user=ip")
          .With("Via",
                "SIP/2.0/UDP proxy.example.org:5070;i=7, SIP/2.0/TCP 10.0.0.1;rport=9, "
                "SIP/2.0/UDP [2001:db8::9]:5070;branch=z9hG4bK1, SIP/2.0/UDP a_b.example");
  const SIPText trying = Ring(invite);
  EXPECT_EQ(trying.Header("From"), invite.Header("From"));
  // The tag is the sole addition to To. The caller matches responses by these headers, so any
  // other change could lose the response.
  EXPECT_EQ(trying.Header("To"), invite.Header("To") + ";tag=" + tag_);
  // Only the top Via gains received, because its host, proxy.example.org, is not the address the
  // request came from. The entries below belong to earlier hops and stay as they are, even the
  // rport=9 that has a value already.
  EXPECT_EQ(trying.Header("Via"),
            "SIP/2.0/UDP proxy.example.org:5070;i=7;received=127.0.0.1, SIP/2.0/TCP "
            "10.0.0.1;rport=9, SIP/2.0/UDP [2001:db8::9]:5070;branch=z9hG4bK1, SIP/2.0/UDP "
            "a_b.example");
}

// A flood of INVITEs while the phone has all the calls it takes is refused 486 each, and logged
// when it begins and, with its count, once the phone has room again: when it takes a call, or
// within a second though no call comes, and at the latest when the stack ends.
TEST_F(SIPSession, CallsRefusedWhileFullAreLoggedOnce) {
  StartLogging();
  enum class Then { kACallIsTaken, kRoomButNoCall, kTheStackEnds };
  // Counts on through all three rounds, full-1 to full-9, so that each INVITE is a new call and
  // not a copy of one already refused.
  int number = 0;
  // The end of the stack has to be the last round, since nothing starts the phone again after
  // DetachAll.
  for (const Then then : {Then::kACallIsTaken, Then::kRoomButNoCall, Then::kTheStackEnds}) {
    SCOPED_TRACE(static_cast<int>(then));
    // The counts below are per round, so the lines of the round before must go.
    logText.clear();
    host->roomForCall = false;
    for (int i = 0; i < 3; ++i) {
      const SIPText invite = PeerRequest("INVITE").With("Call-ID", Format("full-%d", ++number));
      EXPECT_THAT(peer_.Tell(invite), testing::EndsWith("486")) << i;
    }
    // Long enough for the refusals to have ended, unacknowledged, with all their repetitions.
    loop.Advance(40000);
    // Throws away the repeated 486 responses, which would otherwise be taken for replies to the
    // next round's INVITEs.
    peer_.Take();
    EXPECT_EQ(CountInLog("Incoming calls taken again"), 0U) << "the phone is still full";
    switch (then) {
      case Then::kACallIsTaken:
        host->roomForCall = true;
        Ring(PeerRequest("INVITE").With("Call-ID", "taken"));
        break;
      case Then::kRoomButNoCall:
        host->roomForCall = true;
        // No INVITE arrives here, so only the phone's own check, due within this second, can
        // notice that there is room.
        loop.Advance(1000);
        break;
      case Then::kTheStackEnds:
        driver.DetachAll();
        break;
    }
    EXPECT_EQ(CountInLog("Incoming call refused: the phone has all the calls it takes."), 1U)
        << logText;
    EXPECT_EQ(CountInLog("Incoming calls taken again; 3 were refused while the phone had all the "
                         "calls it takes."),
              1U)
        << logText;
  }
}

// Neither the Via nor the Contact gives an address that can be reached, so even a 100 has nowhere
// to go. Such a call must not ring, since the user could accept it but the caller would never
// learn of it.
TEST_F(SIPSession, CallerWhoCannotBeAnsweredNeverRings) {
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")
                           .With("Contact", "<sip:bob@example.org>")
                           .With("Via", "SIP/2.0/UDP example.org;maddr=example.org")),
            "");
  EXPECT_THAT(host->incoming, testing::IsEmpty());
  // Ring was not used, so id_ is not set. The call is found through the host's records, which have
  // it although it was never announced as incoming.
  EXPECT_EQ(AwaitEndText(host->calls.begin()->first), "Transport layer problem");
  ExpectNothingLeft();
}

// The Via is as useless as in the test above, but the Contact is left alone, and both the
// provisional and the final response arrive there.
TEST_F(SIPSession, CallerWhoseViaGivesNoAddressIsAnsweredAtItsContact) {
  const SIPText trying =
      Ring(PeerRequest("INVITE").With("Via", "SIP/2.0/UDP example.org;maddr=example.org"));
  EXPECT_EQ(trying.Kind(), "100");
  Call(id_).Accept();
  EXPECT_EQ(peer_.TakeOne().Kind(), "200");
}

TEST_F(SIPSession, OnlyTheCallersCancelOrByeEndsTheRinging) {
  Ring();
  EXPECT_EQ(peer_.Tell(InDialog("ACK", 1)), "");
  // A second INVITE in the dialog while the first is unanswered gets 500, and the ringing goes on.
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 2)), "500");
  // A CANCEL must have the CSeq number of the INVITE it ends. The INVITE had 1, so 3 matches
  // nothing.
  EXPECT_EQ(peer_.Tell(InDialog("CANCEL", 3)), "481");
  EXPECT_EQ(peer_.Tell(PeerRequest("CANCEL").Replacing("tag=peer", "tag=other")), "481");
  // A CANCEL names its INVITE by the Request-URI, the top Via, From and To as well.
  const SIPText cancel = PeerRequest("CANCEL");
  // Each stray differs from a valid CANCEL in one place only: in turn the Request-URI, the top
  // Via, From and To. A match that left one of them out would end the call here.
  for (const SIPText& stray : {cancel.Replacing("CANCEL sip:phone@", "CANCEL sip:other@"),
                               cancel.Replacing("UDP 127.0.0.1:5070", "UDP 127.0.0.2:5070"),
                               cancel.Replacing("Bob <sip:", "Bob <sip:other"),
                               cancel.Replacing("To: <sip:", "To: <sip:o")}) {
    EXPECT_EQ(peer_.Tell(stray), "481") << stray.StartLine();
  }
  EXPECT_EQ(EndText(), "(the call goes on)");
  // The BYE gets 200 and the pending INVITE 487. These are separate transactions, so either order
  // is right.
  EXPECT_THAT(peer_.Tell(InDialog("BYE", 4)), testing::AnyOf("200 487", "487 200"));
  EXPECT_EQ(EndText(), "Cancelled by peer");
}

TEST_F(SIPSession, TheCallerHasItsTryingBeforeTheCallIsAnnounced) {
  // Three results can be told apart: this text if the callback never ran, an empty string if it
  // ran before anything was sent, and 100 if the order is right.
  std::string sentBefore = "(not announced)";
  host->onIncomingCall = [&] {
    sentBefore.clear();
    for (const SIPText& message : peer_.TakeArrived()) {
      sentBefore += message.Kind();
    }
  };
  peer_.Post(PeerRequest("INVITE"));
  AwaitIncomingCall();
  EXPECT_EQ(sentBefore, "100");
}

// The window's work already waiting in the loop when the INVITE is read comes after the 100.
TEST_F(SIPSession, TheCallerHasItsTryingBeforeWorkWaitingInTheLoop) {
  peer_.Post(PeerRequest("INVITE"));
  // The INVITE has to be waiting in the loop before the test posts its own work. Posted earlier,
  // that work would run first and find nothing sent, whatever the phone does.
  ASSERT_TRUE(loop.AwaitPost());
  std::string sentBefore = "(not run)";
  loop.Post([&] {
    sentBefore.clear();
    for (const SIPText& message : peer_.TakeArrived()) {
      sentBefore += message.Kind();
    }
  });
  AwaitIncomingCall();
  EXPECT_EQ(sentBefore, "100");
}

// After the 200 but before its ACK, a copy of the INVITE brings the 200 again.
TEST_F(SIPSession, CancelAndByeAreAnsweredBeforeTheAck) {
  Accept();
  EXPECT_EQ(peer_.Tell(PeerRequest("INVITE")), "200");
  // The CANCEL comes too late, as the INVITE has its final answer: no 487 follows and the call
  // lasts until the BYE.
  EXPECT_EQ(peer_.Tell(PeerRequest("CANCEL")), "200 200");
  EXPECT_EQ(peer_.Tell(InDialog("BYE", 2)), "200");
  EXPECT_EQ(EndText(), "Peer hung up");
  ExpectNothingLeft();
}

/// Notes each stop of a sound device, behind what the peer has received by then.
class DeviceStopWatcher final : public IAudioDeviceListener {
 public:
  explicit DeviceStopWatcher(ScriptedSIPPeer& peer) : peer_(peer) {}

  // Takes what has arrived before noting the stop, so the order in seen is the order of events. A
  // 200 sent only after a stop would be listed behind it.
  void OnDeviceEvent(MediaEventCode event, IAudioDevice& /*device*/) override {
    if (event == MEDIA_EVENT_STOPPED) {
      for (const SIPText& message : peer_.TakeArrived()) {
        seen.push_back(message.Kind());
      }
      seen.emplace_back("device stopped");
    }
  }

  std::vector<std::string> seen;

 private:
  ScriptedSIPPeer& peer_;
};

// Stopping a device waits for its thread and the sound server; the peer's answer waits for neither.
TEST_F(SIPSession, TheByeIsAnsweredBeforeTheSoundDevicesStop) {
  Establish();
  DeviceStopWatcher watcher(peer_);
  // Holding references keeps both devices alive after the call has ended, so that the watcher can
  // still be removed from them.
  const std::array devices = {engine->GetCaptureDevice(), engine->GetPlaybackDevice()};
  for (const Ref<IAudioDevice>& device : devices) {
    ASSERT_TRUE(device->IsStarted());
    device->AddListener(&watcher);
  }
  peer_.Post(InDialog("BYE", 2));
  EXPECT_EQ(AwaitEndText(id_), "Peer hung up");
  loop.Settle();
  // The watcher is a local that the devices know by its address, so it must be taken off before it
  // goes out of scope.
  for (const Ref<IAudioDevice>& device : devices) {
    device->RemoveListener(&watcher);
  }
  EXPECT_THAT(watcher.seen, ElementsAre("200", "device stopped", "device stopped"));
}

TEST_F(SIPSession, RequestWithOtherTagsDoesNotReachTheCall) {
  Establish();
  // A dialog is found by both tags. These three have, in turn, a wrong phone tag, none, and a
  // wrong peer tag.
  EXPECT_EQ(peer_.Tell(PeerRequest("BYE", 2, "guess")), "481");
  EXPECT_EQ(peer_.Tell(PeerRequest("BYE", 3)), "481");
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 4).Replacing("tag=peer", "tag=other")), "481");
  EXPECT_EQ(Status(), "Operational");
}

// The BYE is sent but not yet answered when the re-INVITE arrives. The call is already over for
// the phone, so the request gets 481 and not a new ringing call.
TEST_F(SIPSession, ReinviteThatCrossesTheByeDoesNotRing) {
  Establish();
  Call(id_).Hangup();
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 2)), "BYE 481");
}

// The phone has no multicast: a group or broadcast address is no more usable than no address.
TEST_F(SIPSession, OfferWithoutUsableMediaEndsTheCall) {
  const SIPText audio{AudioSDP()};
  // Most offers spoil one thing in a good description, such as the codec, the port, the address or
  // the profile. In the last one payload type 0 appears only in the second stream, whose own c=
  // line names a group, so neither stream will do.
  const std::string kOffers[] = {
      AudioSDP("18"),
      AudioSDP("0", 0),
      audio.Replacing("c=IN IP4 127.0.0.1", "c=IN IP6 ::1").text,
      audio.Replacing("c=IN IP4 127.0.0.1\r\n", "").text,
      audio.Replacing("RTP/AVP", "RTP/SAVP").text +
          "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:x\r\n",
      audio.Replacing("m=audio 40000 RTP/AVP 0\r\n", "").text,
      AudioSDP("0", 40000, "224.0.0.1"),
      AudioSDP("0", 40000, "239.1.2.3/127"),
      AudioSDP("0", 40000, "255.255.255.255"),
      AudioSDP("18") + "c=IN IP4 239.1.2.3/1\r\nm=audio 40002 RTP/AVP 0\r\nc=IN IP4 224.0.0.1\r\n",
  };
  int number = 0;
  for (const std::string& offer : kOffers) {
    SCOPED_TRACE(offer);
    // Accept waits for the incoming call first, so these calls do ring. The 488 comes only when
    // the user accepts, unlike an unreadable offer, which is refused without a call.
    EXPECT_EQ(
        Accept(PeerRequest("INVITE").With("Call-ID", std::to_string(++number)).WithBody(offer))
            .StartLine(),
        "SIP/2.0 488 Not Acceptable Here");
    EXPECT_EQ(EndText(), "Unable to agree on audio streams");
  }
}

// Its transaction gives each copy of the INVITE the same answer, and takes the ACK.
TEST_F(SIPSession, OfferThatCannotBeReadIsABadRequest) {
  const SIPText audio{AudioSDP()};
  int number = 0;
  for (const SIPText& offer : {audio.Replacing("s=-\r\n", ""), audio.Replacing("m=", "m =")}) {
    SCOPED_TRACE(offer);
    const SIPText invite =
        PeerRequest("INVITE").With("Call-ID", std::to_string(++number)).WithBody(offer.text);
    const SIPText answer = peer_.Ask(invite);
    EXPECT_EQ(answer.StartLine(), "SIP/2.0 400 Cannot parse this SDP message");
    // The whole text is compared, To tag included. A copy handled as a new request would get a new
    // tag and, with it, a second answer.
    EXPECT_EQ(peer_.Ask(invite).text, answer.text);
    EXPECT_EQ(
        peer_.Tell(PeerRequest("ACK", 1, answer.Tag("To")).With("Call-ID", std::to_string(number))),
        "");
    // SIP's first repetition of an unacknowledged final response is due after 500 ms, so silence
    // here shows that the ACK was matched.
    loop.Advance(500);
    EXPECT_EQ(peer_.TakeKinds(), "") << "The ACK ends the answer's repetition";
  }
  EXPECT_THAT(host->calls, testing::IsEmpty());
  ExpectNothingLeft();
}

// In a call, such a request is refused and the call goes on; the ACK of the phone's 200 is taken,
// since it cannot be answered.
TEST_F(SIPSession, UnreadableDescriptionInTheCallIsRefusedAndTheCallGoesOn) {
  const std::string unreadable = SIPText{AudioSDP()}.Replacing("s=-\r\n", "").text;
  Accept();
  EXPECT_EQ(peer_.Tell(InDialog("ACK", 1).WithBody(unreadable)), "");
  EXPECT_EQ(Status(), "Operational");
  const SIPText reinvite = InDialog("INVITE", 2).WithBody(unreadable);
  const SIPText answer = peer_.Ask(reinvite);
  EXPECT_EQ(answer.StartLine(), "SIP/2.0 400 Cannot parse this SDP message");
  // The refusal belongs to the existing dialog and so has the call's tag, not a new one as the
  // refusal of a first INVITE would.
  EXPECT_EQ(answer.Tag("To"), tag_);
  EXPECT_EQ(peer_.Ask(reinvite).text, answer.text);
  EXPECT_EQ(peer_.Tell(InDialog("ACK", 2)), "");
  EXPECT_EQ(Status(), "Operational");
  EXPECT_EQ(peer_.Tell(InDialog("BYE", 3)), "200");
  EXPECT_EQ(EndText(), "Peer hung up");
  ExpectNothingLeft();
}

TEST_F(SIPSession, AnswerWithoutUsableMediaIsHungUp) {
  // A 200 has set up the call, so it must be acknowledged before a BYE can end it; a 200 without a
  // description is treated alike. The 183 leaves the INVITE pending, which is why the last case
  // gives a CANCEL.
  EXPECT_EQ(peer_.Tell(DialPeer().Response("200 OK", AudioSDP("18"))), "ACK BYE");
  EXPECT_EQ(peer_.Tell(DialPeer().Response("200 OK")), "ACK BYE");
  EXPECT_EQ(peer_.Tell(DialPeer().Response("183 Progress", AudioSDP("18"))), "CANCEL");
}

// Payload type 97 means nothing by itself: the rtpmap line ties it to PCMU. The phone must repeat
// the number in its answer, send with it and understand it on arrival.
TEST_F(SIPSession, DynamicPayloadTypeIsUsedBothWays) {
  RtpPeer far;
  const SIPText answer = Establish(PeerRequest("INVITE").WithBody(
      AudioSDP("97", far.GetAddress().port) + "a=rtpmap:97 PCMU/8000\r\n"));
  EXPECT_THAT(answer.Body(), HasSubstr("RTP/AVP 97\r\na=rtpmap:97 PCMU/8000"));
  ASSERT_TRUE(SpeakUntil([&] { return !far.GetPackets().empty(); }));
  EXPECT_EQ(far.GetPackets().front().header.payloadType, 97);

  // Same codec as ULaw(), but labelled with the agreed number, as a peer that offered 97 would
  // send it.
  CodecInfo renumbered = ULaw();
  renumbered.payloadType = 97;
  far.Speak(600, engine->GetReceiverLocalAddress(id_), renumbered);
  EXPECT_TRUE(Hears(600));
  far.Hush();
}

// The call hears the host that its description names, from any port, and not a stranger.
TEST_F(SIPSession, OnlyThePeersHostIsHeard) {
  RtpPeer described;
  Establish(PeerRequest("INVITE").WithBody(AudioSDP("0", described.GetAddress().port)));
  RtpPeer stranger({0x7F000002, 0});
  RtpPeer otherPort;
  const IPAddressPort call = engine->GetReceiverLocalAddress(id_);
  // The two speak with different values, 900 and 600, so that Hears(600) can be satisfied by
  // otherPort alone.
  stranger.Speak(900, call, ULaw());
  otherPort.Speak(600, call, ULaw());
  EXPECT_TRUE(Hears(600));
  // Shows that the stranger's packets reached the receiver and were turned away, and did not
  // merely get lost on the way.
  EXPECT_GT(engine->FindSession(id_)->GetReceiver()->GetStrayCount(), 0U);
  stranger.Hush();
  otherPort.Hush();
}

TEST_F(SIPSession, ReinviteHoldsAndMovesTheSound) {
  // Reads the session id and version from the o= line. For "o=- 12 3 IN IP4" it skips the four
  // characters "o=- " and gives {12, 3}.
  const auto origin = [](const SIPText& message) {
    std::istringstream fields(message.Body().substr(message.Body().find("o=- ") + 4));
    std::pair<uint64_t, uint64_t> idAndVersion;
    fields >> idAndVersion.first >> idAndVersion.second;
    return idAndVersion;
  };
  const auto [sessionId, version] = origin(Establish());

  const SIPText held = peer_.Ask(InDialog("INVITE", 2).WithBody(AudioSDP("8 0", 40000, "0.0.0.0")));
  EXPECT_THAT(held.Body(),
              testing::AllOf(HasSubstr("c=IN IP4 0.0.0.0"), HasSubstr("RTP/AVP 0\r\n")));
  // The session id stays for the whole call, while the version grows by one with each changed
  // description.
  EXPECT_EQ(origin(held), std::pair(sessionId, version + 1));
  EXPECT_EQ(Status(), "On Hold");
  // Making the call active must not start the microphone while the peer holds it; the receiver
  // keeps running.
  Call(id_).SetActive(true);
  EXPECT_FALSE(engine->IsSenderStarted(id_));
  EXPECT_TRUE(engine->IsReceiverStarted(id_));
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 3)), "500") << "it overlaps";
  peer_.Tell(InDialog("ACK", 2));

  RtpPeer far;
  const SIPText resumed =
      peer_.Ask(InDialog("INVITE", 5)
                    .WithBody("v=0\r\no=- 1 3 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nm=video 9 "
                              "RTP/AVP 31\r\nc=IN IP4 0.0.0.0\r\n"
                              "m=audio " +
                              std::to_string(far.GetAddress().port) +
                              " RTP/AVP 0\r\nc=IN IP4 127.0.0.1\r\n"));
  EXPECT_EQ(origin(resumed), std::pair(sessionId, version + 2));
  EXPECT_EQ(Status(), "Operational");
  EXPECT_TRUE(SpeakUntil([&] { return !far.GetPackets().empty(); }));
  peer_.Tell(InDialog("ACK", 5));
  // CSeq 4 was never used, but 5 has been seen, and a number below the highest is out of order.
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 4)), "500") << "it is older";
}

TEST_F(SIPSession, AnswerHasALineForEachOfferedStreamInOrder) {
  // Streams are paired by position, so a refused one keeps its line with port 0 instead of being
  // dropped. The last case covers a stream offered with port 0, which stays 0, and an unreadable
  // payload type x, which is skipped in favour of 0.
  const std::pair<std::string, std::string> cases[] = {
      {"m=video 9 RTP/AVP 31\r\nm=audio 4000 RTP/AVP 0\r\n",
       "m=video 0 RTP/AVP 31\r\nm=audio [0-9]+ RTP/AVP 0\r\n"},
      {"m=audio 4000 RTP/AVP 18\r\nm=audio 4002 RTP/AVP 8\r\nm=image 4004 udptl t38\r\n",
       "m=audio 0 RTP/AVP 18\r\nm=audio [0-9]+ RTP/AVP 8\r\nm=image 0 udptl t38\r\n"},
      {"m=audio 0 RTP/AVP 0\r\nm=audio 4002 RTP/AVP x 0\r\n",
       "m=audio 0 RTP/AVP 0\r\nm=audio [0-9]+ RTP/AVP 0\r\n"},
  };
  int number = 0;
  for (const auto& [offered, answered] : cases) {
    const std::string offer =
        "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + offered;
    const SIPText ok =
        Accept(PeerRequest("INVITE").With("Call-ID", std::to_string(++number)).WithBody(offer));
    const std::string body = ok.Body();
    EXPECT_THAT(body.substr(body.find("m=")), testing::MatchesRegex(answered)) << offered;
    Call(id_).Hangup();
    peer_.Take();
  }
}

TEST_F(SIPSession, PauseOfThePeerStopsTheSoundUntilItResumes) {
  RtpPeer far;
  const std::string offer = AudioSDP("0", far.GetAddress().port);
  Establish(PeerRequest("INVITE").WithBody(offer));
  int cseq = 1;
  // The answer mirrors the direction: a peer that only sends is answered with recvonly. The c=
  // line keeps the real address, unlike a hold by 0.0.0.0.
  for (const auto& [offered, answered] :
       {std::pair("a=sendonly", "a=recvonly"), std::pair("a=inactive", "a=inactive")}) {
    const SIPText held = peer_.Ask(InDialog("INVITE", ++cseq).WithBody(offer + offered + "\r\n"));
    EXPECT_THAT(held.Body(), HasSubstr(std::string(answered) + "\r\n"));
    EXPECT_THAT(held.Body(), HasSubstr("c=IN IP4 127.0.0.1"));
    EXPECT_EQ(Status(), "On Hold");
    EXPECT_FALSE(engine->IsSenderStarted(id_));
    EXPECT_TRUE(engine->IsReceiverStarted(id_));
    peer_.Tell(InDialog("ACK", cseq));
  }
  const SIPText resumed = peer_.Ask(InDialog("INVITE", ++cseq).WithBody(offer + "a=sendrecv\r\n"));
  EXPECT_THAT(resumed.Body(), Not(HasSubstr("only")));
  EXPECT_EQ(Status(), "Operational");
  // Packets from before the hold are still in the list, so only growth beyond this count proves
  // that the sound has resumed.
  const size_t heardBefore = far.GetPackets().size();
  EXPECT_TRUE(SpeakUntil([&] { return far.GetPackets().size() > heardBefore; }));
}

TEST_F(SIPSession, PeerCannotSwitchTheMicrophoneOfAnInactiveCallOn) {
  Establish();
  Call(id_).SetActive(false);
  EXPECT_EQ(peer_.Tell(InDialog("INVITE", 2)), "200");
  EXPECT_FALSE(engine->IsSenderStarted(id_));
  // 32 seconds is 64 times SIP's base interval of 500 ms, the time the phone goes on repeating its
  // 200 before it gives up with a BYE.
  loop.Advance(32000);
  EXPECT_THAT(peer_.TakeKinds(), testing::EndsWith("200 BYE")) << "the ACK never came";
  EXPECT_EQ(EndText(), "Session terminated");
}

TEST_F(SIPSession, RequestsFollowTheRouteSet) {
  // The caller uses Record-Route in reverse. With lr on the nearest proxy, the Request-URI stays
  // the Contact. Without it, as in the second case, the proxy's own URI becomes the Request-URI,
  // and the Contact moves to the end of Route so that it is not lost.
  const struct {
    std::string_view recordRoute, startLine, route;
  } cases[] = {
      {"<sip:10.0.0.1;lr>, <sip:127.0.0.1:5070;lr>", "ACK sip:bob@10.0.0.9 SIP/2.0",
       "<sip:127.0.0.1:5070;lr>,<sip:10.0.0.1;lr>"},
      {"<sip:10.0.0.1;lr>, <sip:127.0.0.1:5070;transport=tcp>", "ACK sip:127.0.0.1:5070 SIP/2.0",
       "<sip:10.0.0.1;lr>,<sip:bob@10.0.0.9>"},
      {"<sip:[2001:db8::7];lr>, <sip:127.0.0.1:5070;lr>", "ACK sip:bob@10.0.0.9 SIP/2.0",
       "<sip:127.0.0.1:5070;lr>,<sip:[2001:db8::7];lr>"},
  };
  for (const auto& [recordRoute, startLine, route] : cases) {
    const SIPText ok = DialPeer()
                           .Response("200 OK", AudioSDP())
                           .With("Record-Route", recordRoute)
                           .With("Contact", "<sip:bob@10.0.0.9>");
    const SIPText ack = peer_.Ask(ok);
    EXPECT_EQ(ack.StartLine(), startLine);
    EXPECT_EQ(ack.Header("Route"), route);
    EXPECT_EQ(peer_.Tell(ok), "ACK");
  }
}

/// A peer whose Contact is a name, which the test's name server answers only when the test says.
class NamedPeer : public ScriptedSIPTest {
 protected:
  void HangUp() {
    Establish(PeerRequest("INVITE").With("Contact", "<sip:bob@peer.example:5070>"));
    Call(id_).Hangup();
    // Returns with the lookup under way and unanswered, which is the state both tests start from.
    ASSERT_TRUE(loop.RunUntil([&] { return names_.CountQueries() == 1; }));
    EXPECT_EQ(names_.GetQueriedName(), "peer.example");
  }

  NameServer names_;
};

TEST_F(NamedPeer, TheByeWaitsForTheNameWhileThePhoneAnswersOthers) {
  // Spends 20 times 100 ms, two seconds in all, with the name unanswered. A BYE sent meanwhile
  // would appear beside the 405.
  HangUp();
  for (int i = 0; i < 20; ++i) {
    loop.Advance(100);
    const SIPText options = PeerRequest("OPTIONS").With("Call-ID", "ping-" + std::to_string(i));
    EXPECT_EQ(peer_.Tell(options), "405") << "The BYE goes only once its destination is known";
  }
  names_.Answer(INADDR_LOOPBACK);
  const SIPText bye = peer_.Await();
  EXPECT_EQ(bye.StartLine(), "BYE sip:bob@peer.example:5070 SIP/2.0");
  // The schedule counts from the hang-up, not from the name's answer. Repetitions fall due at 500,
  // 1500 and 3500 ms; two seconds have passed, so the next is 1500 ms away. Timers started by the
  // answer would give 500 and 1500.
  EXPECT_EQ(peer_.TimeMessages(2000), (std::vector<uint32_t>{1500})) << "Retransmitted on time";
  EXPECT_EQ(peer_.Tell(bye.Response("200 OK")), "");
  EXPECT_EQ(EndText(), "Session terminated");
  EXPECT_EQ(names_.CountQueries(), 1U) << "The answer is kept for the retransmissions";
  ExpectNothingLeft();
}

TEST_F(NamedPeer, ANameThatIsNotFoundEndsTheByeAtOnce) {
  HangUp();
  names_.AnswerNoSuchName();
  // The clock is not advanced here, so the failure itself must end the call and not a timeout.
  EXPECT_TRUE(loop.RunUntil([&] { return EndText() != "(the call goes on)"; }));
  EXPECT_EQ(EndText(), "Session terminated");
  loop.Advance(32000);
  EXPECT_EQ(peer_.TakeKinds(), "") << "Nothing is sent to 0.0.0.0";
  EXPECT_EQ(names_.CountQueries(), 1U);
  ExpectNothingLeft();
}

TEST_F(SIPSession, ReinviteChangesWhereTheByeGoes) {
  Establish();
  ScriptedSIPPeer moved(loop, 5071);
  peer_.Tell(InDialog("INVITE", 2).With("Contact", "<sip:new@127.0.0.1:5071>"));
  Call(id_).Hangup();
  const SIPText bye = moved.TakeOne();
  EXPECT_EQ(bye.StartLine(), "BYE sip:new@127.0.0.1:5071 SIP/2.0");
  // The phone numbers its own requests. This is its first in the call, whatever CSeq the peer has
  // reached.
  EXPECT_EQ(bye.Header("CSeq"), "1 BYE");
  EXPECT_EQ(bye.Header("From"), "<sip:phone@127.0.0.1>;tag=" + tag_);
  // A new Contact changes only where requests go. To still has the address and tag from the first
  // INVITE, since these identify the dialog.
  EXPECT_EQ(bye.Header("To"), "<sip:bob@127.0.0.1:5070>;tag=peer");
}

/// The scripted peer stands in for the outbound proxy.
void UsePeerAsProxy() {
  Options& options = GetOptions();
  options.UseOutboundProxy = true;
  options.ProxyAddress.Parse("127.0.0.1", 0);
  options.ProxyPort = 5070;
}

TEST_F(SIPSession, OneChallengeIsAnsweredAndItsResponseIsNotLogged) {
  // Without a proxy or a ProxyDomain that fits, the challenge would not be answered at all.
  UsePeerAsProxy();
  StartLogging();
  const SIPText first = DialPeer();
  peer_.Post(first.Response("401 Unauthorized").With("WWW-Authenticate", kChallenge));
  const std::vector<SIPText> sent = peer_.Take();
  // The ACK of the 401 and the new INVITE, in that order.
  ASSERT_EQ(sent.size(), 2U);
  const SIPText& second = sent.back();
  EXPECT_EQ(second.Header("CSeq"), "2 INVITE");
  EXPECT_NE(second.Header("Via"), first.Header("Via"));
  const std::string credentials = second.Header("Authorization");
  EXPECT_THAT(logText, HasSubstr(R"(username="anonymous")"));
  // The header ends with the 32 hex digits of the response and a closing quote, so the 32
  // characters from 33 before the end are the digest. The header itself is logged, as the user
  // name shows, but not this value.
  EXPECT_THAT(logText, Not(HasSubstr(credentials.substr(credentials.size() - 33, 32))));

  // A second challenge means that the credentials were refused. Trying again would go round for
  // ever, so the call ends.
  EXPECT_EQ(peer_.Tell(second.Response("401 Again").With("WWW-Authenticate", kChallenge)), "ACK");
  EXPECT_EQ(EndText(), "Session rejected: 401 Again");
}

TEST_F(SIPSession, AckOfTheAnswerRepeatsTheCredentialsOfTheInvite) {
  UsePeerAsProxy();
  peer_.Post(DialPeer().Response("401 Who").With("WWW-Authenticate", kChallenge));
  const SIPText invite = peer_.Take().back();
  const SIPText ok = invite.Response("200 OK", AudioSDP());
  // A repeated 200 means that the ACK may have been lost, so each copy must bring an ACK with the
  // same credentials.
  for (int copy = 0; copy < 2; ++copy) {
    const SIPText ack = peer_.Ask(ok);
    EXPECT_EQ(ack.Kind(), "ACK");
    EXPECT_EQ(ack.Header("Authorization"), invite.Header("Authorization"));
  }
  EXPECT_THAT(invite.Header("Authorization"), HasSubstr("uri=\"sip:bob@127.0.0.1:5070\""));
}

// A relaying proxy would pass credentials on to the callee, so a BYE has them only when it is
// challenged itself, whether the call was hung up before or after its answer. The ACK of the
// answer repeats the INVITE's (RFC 3261, 13.2.2.4).
TEST_F(SIPSession, ByeHasCredentialsOnlyWhenItIsChallenged) {
  UsePeerAsProxy();
  // A nonce of its own shows that the BYE's credentials were made for this challenge and not
  // copied from the INVITE's.
  constexpr std::string_view kByeChallenge = R"(Digest realm="home", nonce="bye")";
  for (const bool hungUpFirst : {false, true}) {
    SCOPED_TRACE(hungUpFirst ? "hung up before the answer" : "hung up after the answer");
    peer_.Post(DialPeer().Response("401 Who").With("WWW-Authenticate", kChallenge));
    const SIPText invite = peer_.Take().back();
    // No provisional response has come, so the hang-up sends no CANCEL yet. The 200 then arrives
    // first and brings ACK and BYE together.
    if (hungUpFirst) {
      Call(id_).Hangup();
    }
    peer_.Post(invite.Response("200 OK", AudioSDP()));
    std::vector<SIPText> sent = peer_.Take();
    if (!hungUpFirst) {
      Call(id_).Hangup();
      sent.push_back(peer_.TakeOne());
    }
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].Kind(), "ACK");
    EXPECT_EQ(sent[0].Header("Authorization"), invite.Header("Authorization"));
    const SIPText& bye = sent[1];
    EXPECT_EQ(bye.Kind(), "BYE");
    EXPECT_EQ(bye.Header("Authorization"), "");
    const SIPText answered =
        peer_.Ask(bye.Response("401 Who").With("WWW-Authenticate", kByeChallenge));
    EXPECT_EQ(answered.Kind(), "BYE");
    // The INVITEs had 1 and 2 and the unchallenged BYE 3, so the repeated BYE has 4.
    EXPECT_EQ(answered.Header("CSeq"), "4 BYE");
    EXPECT_THAT(answered.Header("Authorization"), HasSubstr(R"(nonce="bye")"));
    EXPECT_EQ(peer_.Tell(answered.Response("401 Again").With("WWW-Authenticate", kByeChallenge)),
              "");
  }
  ExpectNothingLeft();
}

// A callee that challenges the phone must not get an answer made with the proxy's password, which
// it could try to guess offline.
TEST_F(SIPSession, OnlyTheProxyGetsAnAnswerWithTheAccount) {
  const struct {
    bool peerIsProxy;
    std::string_view domain;
    std::string_view challenge;
    bool answered;
  } cases[] = {
      {false, "", kChallenge, false},
      {true, "", kChallenge, true},
      {true, "example.org", kChallenge, false},
      {true, "example.org", R"(Digest realm="Example.ORG", nonce="abc")", true},
      {false, "127.0.0.1:5070", R"(Digest realm="127.0.0.1", nonce="abc")", true},
      {false, "127.0.0.1", R"(Digest realm="127.0.0.1", nonce="abc")", false},
  };
  GetOptions().ProxyUserName = "alice";
  for (const auto& [peerIsProxy, domain, challenge, answered] : cases) {
    SCOPED_TRACE(testing::Message() << peerIsProxy << ' ' << domain << ' ' << challenge);
    // UsePeerAsProxy only switches the option on, so a row without the proxy must not inherit it
    // from the row before.
    GetOptions().UseOutboundProxy = false;
    if (peerIsProxy) {
      UsePeerAsProxy();
    }
    GetOptions().ProxyDomain = domain;
    peer_.Post(DialPeer().Response("401 Unauthorized").With("WWW-Authenticate", challenge));
    const std::vector<SIPText> sent = peer_.Take();
    ASSERT_EQ(sent.size(), answered ? 2U : 1U);
    EXPECT_EQ(sent.back().Header("Authorization").empty(), !answered);
    if (answered) {
      EXPECT_THAT(sent.back().Header("Authorization"), HasSubstr(R"(username="alice")"));
      // Ends the answered call, so that nothing of it is left to mix with the next row's messages.
      EXPECT_EQ(peer_.Tell(sent.back().Response("403 Forbidden")), "ACK");
    } else {
      EXPECT_EQ(sent.back().Kind(), "ACK");
      EXPECT_EQ(EndText(), "Session rejected: 401 Unauthorized");
    }
  }
}

TEST_F(SIPSession, ProxyChallengeNeedsARegistration) {
  EXPECT_EQ(peer_.Tell(DialPeer().Response("407 Who").With("Proxy-Authenticate", kChallenge)),
            "ACK");
  EXPECT_EQ(EndText(), "Session rejected: 407 Who");
}

TEST_F(SIPSession, CancelWaitsForAProvisionalResponseAndThenGivesUp) {
  const SIPText invite = DialPeer();
  Call(id_).Hangup();
  // A CANCEL may not be sent before a provisional response shows that the INVITE has arrived. The
  // user need not wait for that, as the call has its end text at once.
  EXPECT_EQ(peer_.TakeKinds(), "");
  EXPECT_EQ(EndText(), "Canceled");
  const SIPText cancel = peer_.Ask(invite.Response("180 Ringing"));
  // The 481 says that the peer knows no INVITE to cancel, so the phone ends the early dialog with
  // a BYE, using the tag from the 180. The CANCEL shared the INVITE's number 1, which makes the
  // BYE 2.
  const SIPText bye = peer_.Ask(cancel.Response("481 Unknown"));
  EXPECT_EQ(bye.Header("CSeq"), "2 BYE");
  EXPECT_EQ(bye.Tag("To"), "peer");
  ExpectNothingLeft();
}

}  // namespace

}  // namespace velafon::test
