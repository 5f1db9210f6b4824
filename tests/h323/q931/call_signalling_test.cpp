// The H.225.0 entity, the Q.931 layer and the codec together, between a stand-in for the call and
// the octets of the connection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/codec/tpkt.h"
#include "core/format.h"
#include "core/options.h"
#include "core/tcp_event.h"
#include "h323/alias_address.h"
#include "h323/q931/elements.h"
#include "h323/q931/entity_h225_call_signalling.h"
#include "h323/q931/protocol_h225_message_codec.h"
#include "h323/q931/protocol_q931.h"
#include "h323/q931/signalling_messages.h"
#include "platform/text.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/support/core_services.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using Route = SetupDestination::Route;

// Runs the call signalling entity, the Q.931 layer and the codec on a simulated clock, from framed
// octets below to a call above that only takes notes. The call supplies the facts the entity asks
// for and turns its callbacks and internal events into lines of text. The fixture feeds in
// connection results and messages from below and requests from above, and runs the loop after
// each. Taking the notes or the sent messages empties them, so a check covers what came since the
// last one. Timer tests stop one millisecond short of a limit, then take the last step.
constexpr uint32_t kCalledHost = 0xC0000202;
constexpr uint32_t kOwnAddress = 0xC0000201;

/// Writes down all that the entity tells it.
class NotingCall : public Protocol, public ICallSignallingUser {
 public:
  NotingCall() : Protocol("Call") { Stack(*this, q931); }

  // The entity, the call and the tests share this one record; the fixture reads the direction and
  // the call reference from it.
  CallAdmissionRecord& GetAdmissionRecord() override { return record; }
  ASN1ValuePtr GetEndpointType() const override {
    ASN1Builder type(kH225Module, "EndpointType");
    type["mc"] = false;
    type["undefinedNode"] = false;
    return type.Take();
  }
  // A test must set the route, alias and number before it dials; they are read when the entity
  // asks for them.
  SetupDestination GetSetupDestination() const override {
    return {route, CreateAliasAddress(alias), kCalledHost, number};
  }
  // The host is left at 0 and only the port matters: the CONNECT expected below carries the
  // phone's own address together with this 40000.
  IPAddressPort GetListeningH245Address() const override { return {0, 40000}; }
  IPAddressPort GetAnnouncedAddress() const override { return {kOwnAddress, 0}; }
  void SendToQ931(EventPtr event) override { q931.PostFromAbove(std::move(event)); }
  bool SetEndReasonCode(H323CallEndReason reason, std::string_view details) override {
    return Note(Format("reason %lu: %s", reason, details));
  }
  bool Hangup() override { return Note("hang up"); }
  bool TakeOfferedCall() override { return room; }
  void OnCallSignallingConnected() override { Note("connected"); }
  void OnCallSignallingDisconnected(int error) override { Note(Format("disconnected %d", error)); }

  ProtocolQ931 q931;
  // The entity gets the call twice, as the protocol it belongs to and as the user it reports to.
  // The record and the fields below are constructed after it, so its constructor must not use
  // them.
  EntityH225CallSignalling& entity = AddEntity<EntityH225CallSignalling>(*this, *this);
  CallAdmissionRecord record;
  Route route = Route::kDirect;
  std::string alias;
  std::string number;
  bool room = true;
  std::vector<std::string> notes;

 private:
  // Returns true so that the callbacks that need an answer can note and agree in one step.
  bool Note(std::string text) {
    notes.push_back(std::move(text));
    return true;
  }

  EventPtr FilterEvent(EventPtr event, bool /*fromAbove*/) override {
    static constexpr NamedCode kNames[] = {
        {H323_EVENT_SIGNALLING_CLOSED, "closed"},  {H323_EVENT_SETUP_RECEIVED, "incoming"},
        {H323_EVENT_CALL_REJECTED, "rejected"},    {H323_EVENT_SETUP_TIMEOUT, "timeout"},
        {H323_EVENT_CALL_DELIVERED, "delivered"},  {H323_EVENT_CONNECT_RECEIVED, "answered"},
        {H323_EVENT_RELEASE_RECEIVED, "released"}, {H323_EVENT_NO_ANSWER, "no answer"},
    };
    // Other events, such as the requests that a test posts, go on to the entity. The internal ones
    // are noted and end here with nullptr.
    if (event->GetType() != EVENT_H323_CALL_INTERNAL) {
      return event;
    }
    if (event->GetCode() == H323_EVENT_REMOTE_H245_ADDRESS) {
      Note("H.245 at " + event->As<H323RemoteH245AddressEvent>().address.ToShortTextWithPort());
    } else {
      const Q931MessagePtr& message = event->As<H323CallEvent>().message;
      // Some events carry no message: a timeout reads just "timeout", while an answer reads
      // "answered: CONNECT".
      Note(NameOf(kNames, event->GetCode()) +
           (message ? ": " + MessageTypeName(message->GetMessageType()) : ""));
    }
    return nullptr;
  }
};

class CallSignalling : public testing::Test, public CoreServices {
 protected:
  CallSignalling() {
    LoadBuiltInASN1Modules();
    // The letter outside ASCII checks that the name survives its encoding; tshark must read it
    // back unchanged.
    GetOptions().NameFirst = "Zoë";
    GetOptions().UseSelectedHostAddress = true;
    GetOptions().HostAddress = {0xC0000201};
    Protocol::Stack(codec, wire);
    // Makes the references predictable: the calls dialled in the first test carry 1001 to 1004.
    CallAdmissionRecord::ResetCallReferences(0x0FFF);
    NewCall();
  }

  void NewCall() {
    if (call) {
      // The old call leaves the driver before the new one is stacked on the codec. The codec and
      // the wire are kept from call to call.
      driver.Detach(*call);
    }
    call = driver.Attach(std::make_unique<NotingCall>());
    Protocol::Stack(call->q931, codec);
  }

  void Request(Q931PrimitiveCode code) {
    call->PostFromAbove(std::make_unique<Q931Primitive>(code));
    loop.RunPending();
  }

  void Dial() {
    // The direction must be set before the request. It also tells PeerReference whose reference
    // the messages to come have to carry.
    call->record.SetOutgoing(true);
    Request(Q931_SETUP_REQUEST);
  }

  void FromConnection(EventPtr event) {
    wire.SendUp(std::move(event));
    loop.RunPending();
  }

  void Connect(int error = 0) {
    FromConnection(std::make_unique<TCPConnectResultEvent>(IPAddressPort{}, error));
  }

  void Receive(ByteView message) {
    FromConnection(std::make_unique<BinDataEvent>(*MakeTpktFrame(message)));
  }
  /// A recorded answer to the phone's SETUP carries the phone's reference.
  void ReceiveRecorded(std::string_view name) {
    Bytes message = Recorded(name).octets;
    if (call->record.IsOutgoing()) {
      // The reference stands in octets 2 and 3, high octet first, with the flag in the top bit:
      // 0x1001 from the other side becomes 0x90, 0x01. Messages for an incoming call keep their
      // recorded reference.
      message[2] = static_cast<uint8_t>(PeerReference() >> 8);
      message[3] = static_cast<uint8_t>(PeerReference());
    }
    Receive(message);
  }
  // The message has no user information, only what the Q.931 header itself holds.
  void ReceiveBare(Q931MessageType type) { Receive(Q931Message(type, PeerReference()).Encode()); }

  /// That of the phone's SETUP, seen from the other side, or that of the peer's SETUP.
  uint32_t PeerReference() const {
    // The flag is set on messages that go towards the side that assigned the reference. The peer
    // sets it when answering the phone's call and leaves it clear on its own SETUP.
    return call->record.IsOutgoing() ? call->record.GetCallReference() | kCallReferenceFlag
                                     : 0x1000;
  }

  std::vector<std::string> TakeNotes() { return std::exchange(call->notes, {}); }

  std::vector<Bytes> TakeSent() {
    std::vector<Bytes> messages;
    for (const EventPtr& event : std::exchange(wire.events, {})) {
      if (event->GetType() == EVENT_BIN_DATA) {
        messages.push_back(
            ToBytes(ByteView(event->As<BinDataEvent>().data).subspan(kTpktHeaderSize)));
      }
    }
    return messages;
  }

  /// What tshark reads in each message sent.
  std::vector<std::string> JudgeSent(const std::vector<std::string>& fields) {
    // This takes the messages off the wire, so a second call would judge only what was sent in
    // between.
    const CaptureFile capture = JudgeWithTshark(H323Layer::kQ931, TakeSent());
    EXPECT_TRUE(capture.NothingMalformed("h225"));
    std::vector<std::string> lines;
    for (const CaptureFile::Row& row : capture.Fields("q931", fields)) {
      lines.push_back(Join(row, "|"));
    }
    return lines;
  }

  uint32_t EnquireState() {
    // The STATUS that comes back carries the state. Whatever was sent before is thrown away with
    // it, so use this only where earlier messages no longer matter.
    ReceiveBare(kQ931StatusEnquiry);
    return GetCallState(*Q931Message::Decode(TakeSent().back()));
  }

  ProtocolH225MessageCodec codec{"H.225", 1};
  RecordingProtocol wire;
  NotingCall* call = nullptr;
};

TEST_F(CallSignalling, TheSetupAddressesTheCalledPartyByItsRoute) {
  const auto dial = [this](Route route, std::string alias, std::string number) {
    NewCall();
    call->route = route;
    call->alias = std::move(alias);
    call->number = std::move(number);
    // Only the gatekeeper route counts as admitted. Options set between the calls stay in force,
    // which is why 555 appears in the later rows too.
    call->record.SetAdmitted(route == Route::kGatekeeper);
    Dial();
  };
  Options& options = GetOptions();
  dial(Route::kDirect, "", "");
  options.CallingPartyNumber = "555";
  dial(Route::kGateway, "E:911#", "911#");
  options.UseGatekeeper = options.UseGatekeeperPhone = true;
  // The gatekeeper's phone number takes the place of the name: the third row shows 1001 beside the
  // called alias "bob", and no longer "Zoë".
  options.GatekeeperPhone = "1001";
  dial(Route::kGatekeeper, "H:bob", "");
  // Text that is not a number gives no dialled digits, so in the last row only the called 1002 is
  // left among the aliases.
  options.GatekeeperPhone = "no number";
  dial(Route::kGatekeeper, "E:1002", "1002");

  EXPECT_THAT(JudgeSent({"q931.call_ref", "q931.call_ref_flag", "h225.protocolIdentifier",
                         "q931.calling_party_number.digits", "q931.called_party_number.digits",
                         "h225.h323_ID", "h225.dialledDigits", "h225.ipV4", "h225.ipV4_port"}),
              ElementsAre("1001|0|0.0.8.2250.0.1|||Zoë||192.0.2.2|1720",
                          "1002|0|0.0.8.2250.0.1|555|911#|Zoë|911#||",
                          "1003|0|0.0.8.2250.0.1|555||bob|1001||",
                          "1004|0|0.0.8.2250.0.1|555|1002||1002||"));
}

TEST_F(CallSignalling, AnOutgoingCallFollowsANewerPeersAnswers) {
  EXPECT_EQ(EnquireState(), kCallStateNull);
  Dial();
  Connect();
  EXPECT_EQ(EnquireState(), kCallStateInitiated);
  ReceiveRecorded("slow.02.CALL_PROCEEDING");
  // This stays one millisecond under the limit for a call that is proceeding, and the 179999 below
  // does the same for one that is ringing. An early timer would add a note.
  loop.Advance(29999);
  EXPECT_EQ(EnquireState(), kCallStateOutgoingProceeding);
  ReceiveRecorded("slow.03.ALERTING");
  loop.Advance(179999);
  ReceiveRecorded("forwarded.01.FACILITY");
  EXPECT_EQ(EnquireState(), kCallStateDelivered);
  ReceiveRecorded("slow.04.CONNECT");
  ReceiveRecorded("v1-calls.05.STATUS");
  // Once the call is answered no limit applies any more, and the STATUS just received has not
  // disturbed it.
  loop.Advance(600000);
  EXPECT_EQ(EnquireState(), kCallStateActive);
  ReceiveRecorded("slow.21.RELEASE_COMPLETE");
  // The repeated release must leave no further note: "released" and "closed" are expected once
  // each.
  ReceiveRecorded("slow.21.RELEASE_COMPLETE");
  EXPECT_THAT(TakeNotes(),
              ElementsAre("connected", "delivered: ALERTING", "H.245 at 10.1.1.12:51795",
                          "answered: CONNECT", "released: RELEASE COMPLETE", "closed"));
}

TEST_F(CallSignalling, AnIncomingCallRingsAnswersAndHangsUpUnderTheCallersIdentity) {
  ReceiveRecorded("slow.01.SETUP");
  // This SETUP belongs to another call, and while one is ringing it gets neither a note nor a
  // reply.
  ReceiveRecorded("fast.01.SETUP");
  loop.Advance(600000);
  EXPECT_THAT(TakeNotes(), ElementsAre("incoming: SETUP"));
  Request(Q931_CONNECT_REQUEST);
  // The reference is written out because the recorded SETUP brought its own, 0x493f, and not the
  // 0x1000 of PeerReference.
  Receive(Q931Message(kQ931StatusEnquiry, 0x493f).Encode());
  call->q931.SendDown(BuildKeypadInformation(call->record, '#'));
  Request(Q931_RELEASE_REQUEST);
  // The second request is confirmed with "closed" again, but only one RELEASE COMPLETE goes out.
  Request(Q931_RELEASE_REQUEST);
  EXPECT_THAT(TakeNotes(), ElementsAre("closed", "closed"));

  // Every message carries the flag, as the caller assigned the reference. The conference
  // identifier is a fixed value here, so it must come from the caller's recorded SETUP.
  EXPECT_THAT(JudgeSent({"q931.message_type", "q931.call_ref", "q931.call_ref_flag",
                         "h225.conferenceID", "h225.h245Ip", "h225.h245IpPort", "q931.cause_value",
                         "q931.call_state", "h225.reason"}),
              ElementsAre("0x01|493f|1||||||",
                          "0x07|493f|1|661de565-bbff-f111-8e3c-4ea963d85424|192.0.2.1|40000|||",
                          "0x7d|493f|1||||30|0x0a|", "0x7b|493f|1||||||", "0x5a|493f|1||||16||"));
}

TEST_F(CallSignalling, ACallBeyondThePhonesLimitIsRefusedAsBusyWithoutRinging) {
  // Without room the entity refuses the SETUP itself: the call never notes "incoming" and no
  // ALERTING is sent.
  call->room = false;
  ReceiveRecorded("fast.01.SETUP");
  EXPECT_THAT(TakeNotes(), ElementsAre("reason 3: User busy", "closed"));
  EXPECT_THAT(JudgeSent({"q931.message_type", "q931.call_ref", "q931.call_ref_flag",
                         "q931.cause_value", "h225.reason"}),
              ElementsAre("0x5a|7e07|1|17|"));
}

TEST_F(CallSignalling, MessagesWithoutUserInformationStillMoveTheCall) {
  ReceiveBare(kQ931Setup);
  EXPECT_THAT(TakeNotes(), ElementsAre("incoming: SETUP"));
  EXPECT_EQ(EnquireState(), kCallStateReceived);

  NewCall();
  Dial();
  // The layer takes the CONNECT although the fixture has not reported the connection as up.
  ReceiveBare(kQ931Connect);
  EXPECT_THAT(TakeNotes(), ElementsAre("answered: CONNECT"));
}

TEST_F(CallSignalling, AReleaseBeforeAlertingIsARejection) {
  Dial();
  // The same message that counts as "released" after an answer counts as "rejected" here. The ten
  // minutes that follow show that no timer of the SETUP survives it.
  ReceiveRecorded("busy.01.RELEASE_COMPLETE");
  loop.Advance(600000);
  EXPECT_THAT(TakeNotes(), ElementsAre("rejected: RELEASE COMPLETE", "closed"));
}

TEST_F(CallSignalling, TheSetupWaits20SecondsForTheConnectionAndThen4ForAnAnswer) {
  const auto expectTimeoutAfter = [this](uint32_t milliseconds) {
    TakeNotes();
    loop.Advance(milliseconds - 1);
    EXPECT_THAT(TakeNotes(), IsEmpty());
    loop.Advance(1);
    // Expiry of the SETUP closes the call on its own, with no release request from above.
    EXPECT_THAT(TakeNotes(), ElementsAre(StartsWith("reason 2: The network may be crowded"),
                                         "timeout", "closed"));
    NewCall();
  };
  Dial();
  expectTimeoutAfter(20000);

  Dial();
  // The connection comes after 5 of the 20 seconds and puts a limit of 4 seconds in place of the
  // remaining 15.
  loop.Advance(5000);
  Connect();
  expectTimeoutAfter(4000);

  // On loopback the connection can be up before the request has reached the layer.
  TakeSent();
  Connect();
  Dial();
  // The early report of the connection is remembered: the SETUP goes out at once, and only one
  // time.
  EXPECT_EQ(TakeSent().size(), 1);
  expectTimeoutAfter(4000);
}

TEST_F(CallSignalling, ACalledPartyThatProceedsOrRingsButNeverAnswersIsGivenUp) {
  const struct {
    std::vector<const char*> messages;
    uint32_t limitMs;
    const char* reason;
  } kCases[] = {
      {{"slow.02.CALL_PROCEEDING"}, 30000, "reason 2: Other party is proceeding"},
      {{"slow.03.ALERTING"}, 180000, "reason 2: Other party has been alerted"},
      {{"slow.02.CALL_PROCEEDING", "slow.03.ALERTING"},
       180000,
       "reason 2: Other party has been alerted"},
  };
  for (const auto& [messages, limitMs, reason] : kCases) {
    SCOPED_TRACE(limitMs);
    Dial();
    Connect();
    for (const char* message : messages) {
      if (message != messages[0]) {
        loop.Advance(limitMs / 2);
      }
      ReceiveRecorded(message);
    }
    TakeNotes();
    loop.Advance(limitMs - 1);
    EXPECT_THAT(TakeNotes(), IsEmpty());
    loop.Advance(1);
    // Here "closed" is missing. The entity reports and leaves it to the call to end things, so the
    // release request below is needed before the RELEASE COMPLETE goes out.
    EXPECT_THAT(TakeNotes(), ElementsAre(StartsWith(reason), "no answer"));
    Request(Q931_RELEASE_REQUEST);
    EXPECT_EQ(Q931Message::Decode(TakeSent().back())->GetMessageType(), kQ931ReleaseComplete);
    NewCall();
  }

  // A CALL PROCEEDING again does not put the limit off.
  Dial();
  Connect();
  ReceiveRecorded("slow.02.CALL_PROCEEDING");
  loop.Advance(20000);
  ReceiveRecorded("slow.02.CALL_PROCEEDING");
  TakeNotes();
  // 20000 + 9999 is one short of 30000 from the first CALL PROCEEDING, so the limit has to run
  // from there.
  loop.Advance(9999);
  EXPECT_THAT(TakeNotes(), IsEmpty());
  loop.Advance(1);
  EXPECT_THAT(TakeNotes(),
              ElementsAre(StartsWith("reason 2: Other party is proceeding"), "no answer"));
}

TEST_F(CallSignalling, MessagesOfAnotherCallAreIgnoredOrClearedAndAGlobalSetupIsRefused) {
  // The global reference 0, an empty reference and one of a single octet each get a RELEASE
  // COMPLETE with cause 81 that repeats the reference in its own length.
  for (const auto& [reference, length] : {std::pair<uint32_t, uint8_t>{0, 2}, {0, 0}, {1, 1}}) {
    Receive(Q931Message(kQ931Setup, reference, length).Encode());
  }
  // The set flag claims that the phone assigned this reference, which cannot be true of a SETUP,
  // so no reply follows.
  Receive(Q931Message(kQ931Setup, 0x9000).Encode());
  // Before any SETUP, no reference is this call's.
  for (const Q931MessageType type : {kQ931ReleaseComplete, kQ931Status, kQ931Connect}) {
    // Of these three only the CONNECT is answered, with a RELEASE COMPLETE; the other two are not,
    // so two sides cannot keep answering each other.
    Receive(Q931Message(type, 0x0123).Encode());
  }
  EXPECT_THAT(TakeNotes(), IsEmpty());
  ReceiveBare(kQ931Setup);
  EXPECT_THAT(TakeNotes(), ElementsAre("incoming: SETUP"));
  std::vector<Bytes> replies = TakeSent();
  replies.pop_back();  // The ALERTING.

  NewCall();
  Dial();
  Connect();
  TakeSent();
  // Flipping the lowest bit gives another call's reference with the flag still set as for an
  // answer to the phone.
  const uint32_t other = PeerReference() ^ 1;
  // Three of these six draw a reply: CONNECT and ALERTING are cleared with cause 81, and the
  // enquiry gets a STATUS with state 0. None may disturb the call that is being set up.
  for (const Q931MessageType type : {kQ931ReleaseComplete, kQ931Status, kQ931Setup, kQ931Connect,
                                     kQ931Alerting, kQ931StatusEnquiry}) {
    Receive(Q931Message(type, other).Encode());
  }
  // The phone's own reference, as if the peer had not set the flag.
  Receive(Q931Message(kQ931ReleaseComplete, PeerReference() ^ kCallReferenceFlag).Encode());
  EXPECT_THAT(TakeNotes(), ElementsAre("connected"));
  // The right reference still works after all the foreign ones.
  ReceiveBare(kQ931Connect);
  EXPECT_THAT(TakeNotes(), ElementsAre("answered: CONNECT"));

  std::ranges::move(TakeSent(), std::back_inserter(replies));
  const CaptureFile capture = JudgeWithTshark(H323Layer::kQ931, replies);
  EXPECT_TRUE(capture.NothingMalformed("q931"));
  std::vector<std::string> lines;
  for (const CaptureFile::Row& row :
       capture.Fields("q931", {"q931.message_type", "q931.call_ref_len", "q931.call_ref",
                               "q931.call_ref_flag", "q931.cause_value", "q931.call_state"})) {
    lines.push_back(Join(row, "|"));
  }
  // The flag in a reply is the opposite of the one received: 1 towards a caller, 0 for the
  // references that came as answers to the phone.
  EXPECT_THAT(lines, ElementsAre("0x5a|2|0000|1|81|", "0x5a|0|||81|", "0x5a|1|01|1|81|",
                                 "0x5a|2|0123|1|81|",
                                 Format("0x5a|2|%04x|0|81|", other & kCallReferenceMask),
                                 Format("0x5a|2|%04x|0|81|", other & kCallReferenceMask),
                                 Format("0x7d|2|%04x|0|30|0x00", other & kCallReferenceMask)));
}

TEST_F(CallSignalling, AConnectionWithoutASetupIsGivenUpAfter30Seconds) {
  // The time runs from the fixture's own NewCall; no event of the connection is needed to start
  // it.
  loop.Advance(29999);
  EXPECT_THAT(TakeNotes(), IsEmpty());
  loop.Advance(1);
  EXPECT_THAT(TakeNotes(), ElementsAre(StartsWith("reason 3: No SETUP message"), "closed"));
}

TEST_F(CallSignalling, TransportFailuresAreReportedOnceWithTheirError) {
  const std::string kLost = "reason 7: Call signalling channel closed unexpectedly.";
  // Before any SETUP the loss has no end reason, only the report. After dialling, the reason must
  // be noted first, then the disconnection.
  FromConnection(std::make_unique<TCPErrorEvent>(0));
  EXPECT_THAT(TakeNotes(), ElementsAre("disconnected 0"));

  NewCall();
  Dial();
  FromConnection(std::make_unique<TCPErrorEvent>(0));
  EXPECT_THAT(TakeNotes(), ElementsAre(kLost, "disconnected 0"));

  NewCall();
  Dial();
  Connect(ECONNREFUSED);
  // One failure can show up twice, as the result of the connection attempt and as an error after
  // it. The call must hear of it once.
  FromConnection(std::make_unique<TCPErrorEvent>(ECONNREFUSED));
  EXPECT_THAT(TakeNotes(), ElementsAre(kLost + " Error: Connection refused",
                                       Format("disconnected %d", ECONNREFUSED)));
}

TEST_F(CallSignalling, TheAutomaticHangUpComesInAnyState) {
  // Zero seconds switches the automatic hang-up off, as the ten silent minutes below show.
  call->entity.StartAutoHangup(0);
  ReceiveRecorded("slow.01.SETUP");
  loop.Advance(600000);
  call->entity.StartAutoHangup(30);
  loop.Advance(29999);
  EXPECT_THAT(TakeNotes(), ElementsAre("incoming: SETUP"));
  loop.Advance(1);
  // The entity only asks the call to hang up; it neither closes the call nor notes an end reason
  // itself.
  EXPECT_THAT(TakeNotes(), ElementsAre("hang up"));
}

}  // namespace
}  // namespace velafon::test
