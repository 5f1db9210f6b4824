// ProtocolH245 and its codec, between a scripted user and a scripted peer. Each step of a script
// gives what must follow from it: the messages sent, then after ">" what the user is told.

#include <functional>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/built_in_modules.h"
#include "asn1/codec/tpkt.h"
#include "asn1/coding.h"
#include "core/format.h"
#include "h323/h245/local_capabilities.h"
#include "h323/h245/protocol_h245.h"
#include "h323/h245/protocol_h245_message_codec.h"
#include "media/codec_list.h"
#include "platform/text.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/support/core_services.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

// Drives the H.245 layer and its codec on a simulated clock, with a recording layer above in the
// user's place and another below in the connection's. A step puts one event in from either side,
// runs the loop until it is idle and gets back one line of text: the messages that reached the
// wire, then what reached the user. Reading a step's outcome empties both recorders, so an empty
// string asserts that the step had no effect. The messages sent also pile up in `sent`, from which
// later steps read the phone's own determination number and tshark judges the encoding.
constexpr uint32_t kTimeoutMs = 30000;
// Determination numbers have 24 bits and are compared modulo 2 * kHalfRange, which is 16777216. A
// peer exactly half the range away is neither ahead nor behind, so that distance is a tie, like
// equal numbers.
constexpr uint32_t kHalfRange = 1 << 23;
// Both sides use the number 101 on purpose: a lookup by number alone, without the direction, would
// mix the two channels up.
constexpr LogicalChannelId kOurs{101, ChannelDirection::kOutgoing};
constexpr LogicalChannelId kTheirs{101, ChannelDirection::kIncoming};

// A request of a later version, with the identifier 0.0.8.1.
constexpr uint8_t kGenericRequest[] = {0x10, 0x80, 5, 0, 3, 0, 8, 1};

// The determination and the one-way channel share the word "error". They stay apart in a script
// because a channel's primitive also prints "ours", "theirs" or "other".
constexpr NamedCode kPrimitiveNames[] = {
    {RTDSE_TRANSFER_CONFIRM, "delay"},
    {RTDSE_EXPIRY_INDICATION, "expiry"},
    {MSDSE_DETERMINE_INDICATION, "determine"},
    {MSDSE_DETERMINE_CONFIRM, "determined"},
    {MSDSE_REJECT_INDICATION, "undetermined"},
    {MSDSE_ERROR_INDICATION, "error"},
    {LCSE_ESTABLISH_INDICATION, "establish"},
    {LCSE_ESTABLISH_CONFIRM, "established"},
    {LCSE_RELEASE_INDICATION, "release"},
    {LCSE_RELEASE_CONFIRM, "released"},
    {LCSE_ERROR_INDICATION, "error"},
    {RCC_CLOSE_INDICATION, "close"},
    {RCC_CLOSE_CONFIRM, "closing"},
    {RCC_REJECT_INDICATION, "not-closing"},
    {BLCSE_ESTABLISH_INDICATION, "b-establish"},
    {BLCSE_ESTABLISH_CONFIRM, "b-established"},
    {BLCSE_RELEASE_INDICATION, "b-release"},
    {BLCSE_ERROR_INDICATION, "b-error"},
    {CESE_TRANSFER_INDICATION, "transfer"},
    {CESE_TRANSFER_CONFIRM, "transferred"},
    {CESE_REJECT_INDICATION, "rejected"},
};

ASN1ValuePtr DecodeMessage(ByteView octets) {
  return DecodePer(kH245Module, "MultimediaSystemControlMessage", octets);
}

ASN1ValuePtr RecordedBody(std::string_view name) {
  // The body is cloned because the event that holds the whole message is a temporary and is gone
  // when the function returns.
  return H245MessageEvent(DecodeMessage(Recorded(name).octets)).GetBody().Clone();
}

// The cause is built on its own by the path of its type: "RequestChannelCloseReject" leads to
// "RequestChannelCloseReject.cause". The caller passes the value on with a primitive.
ASN1ValuePtr Cause(const std::string& message, std::string_view alternative) {
  ASN1Builder cause(kH245Module, message + ".cause");
  cause.Select(alternative);
  return cause.Take();
}

/// Its name and the components that the procedures set.
std::string Describe(const H245MessageEvent& message) {
  std::string text(message.View().GetSelected().GetSelectedName());
  // This order fixes the order of the words in a script: a channel number comes before a cause or
  // source, as in "closeLogicalChannel 101 user". Components that the message lacks are skipped.
  for (const char* name :
       {"sequenceNumber", "forwardLogicalChannelNumber", "cause", "source", "decision"}) {
    if (const ASN1View field = message.GetBody()[name]) {
      text += ' ';
      text += field.GetInteger() ? std::to_string(*field.GetInteger())
                                 : std::string(field.GetSelectedName());
    }
  }
  return text;
}

/// Its name and the fields that are set; a value shows as the name of its alternative, or as "*".
std::string Describe(const H245PrimitiveEvent& primitive) {
  std::string text = NameOf(kPrimitiveNames, primitive.GetCode());
  // Number 0 stands for a primitive without a channel. Only 101 has a word for each direction; a
  // channel such as 6 shows as "other".
  if (primitive.channel.number != 0) {
    text += primitive.channel == kOurs     ? " ours"
            : primitive.channel == kTheirs ? " theirs"
                                           : " other";
  }
  if (primitive.status != MasterSlaveStatus::kIndeterminate) {
    text += primitive.status == MasterSlaveStatus::kMaster ? " master" : " slave";
  }
  text += primitive.source == H245Source::kProtocol ? " by-protocol" : "";
  text += primitive.delayMs != 0 ? Format(" %lu", primitive.delayMs) : "";
  // The text tells whether there is an error, since code 0 is itself an error. The code shows as a
  // letter counted from A, so code 0 gives "A" and code 5 gives "F".
  text += primitive.error.text.empty()
              ? ""
              : Format(" %c", static_cast<char>('A' + primitive.error.code));
  for (const ASN1View value :
       {ASN1View(primitive.first), ASN1View(primitive.second), ASN1View(primitive.third)}) {
    if (value) {
      // A choice shows its alternative and anything else a star, so a full capability set reads
      // "h2250Capability * *". Null values leave no gap: the output does not tell which of the
      // three was missing.
      text += value.GetSelected() ? Format(" %s", value.GetSelectedName()) : " *";
    }
  }
  return text;
}

class H245Procedures : public testing::Test, public CoreServices {
 protected:
  H245Procedures() {
    // The modules come first, since the helpers build and decode values by the names of their
    // types. The layers are then stacked from the user at the top down to the wire.
    LoadBuiltInASN1Modules();
    Protocol::Stack(user, *h245);
    Protocol::Stack(*h245, codec);
    Protocol::Stack(codec, wire);
  }

  // Ten more timeouts, 300 seconds, must pass in silence. A script therefore has to finish every
  // procedure it starts or let it expire, otherwise the late expiry fails the test here.
  void TearDown() override { EXPECT_EQ(Wait(10 * kTimeoutMs), "") << "a timer was left running"; }

  std::string User(EventPtr event) {
    user.SendDown(std::move(event));
    return Outcome();
  }
  // The defaults suit procedures that have no channel, such as the determination, and requests
  // that carry no value.
  std::string User(H245PrimitiveCode code, LogicalChannelId channel = {},
                   ASN1ValuePtr value = nullptr) {
    return User(std::make_unique<H245PrimitiveEvent>(code, channel, std::move(value)));
  }

  std::string PeerOctets(ByteView message) {
    // The message enters at the bottom inside a TPKT frame, so that the codec's unpacking and
    // decoding are under test along with the procedures.
    wire.SendUp(std::make_unique<BinDataEvent>(*MakeTpktFrame(message)));
    return Outcome();
  }
  std::string PeerRecorded(std::string_view name) { return PeerOctets(Recorded(name).octets); }
  /// Messages packed into one TPKT frame.
  std::string PeerPacks(const std::vector<ByteView>& messages) {
    Bytes packed;
    for (const ByteView message : messages) {
      // PER fills each message up to a whole octet, so messages can follow one another in a frame
      // with nothing between them.
      AppendBytes(packed, message);
    }
    return PeerOctets(packed);
  }

  /// `text` is the message's name, then components as name=number or name=alternative. A channel
  /// number is 101 unless it is given.
  std::string Peer(std::string_view text) {
    const std::vector<std::string_view> words = Split(text, ' ');
    ASN1Builder message(kH245Module, "MultimediaSystemControlMessage");
    // The first kind that has an alternative of this name stays selected, and the body is then
    // reached through it. Commands are not tried, so a script takes those from recorded octets.
    for (const char* kind : {"request", "response", "indication"}) {
      if (message[kind][words[0]].View()) {
        break;
      }
    }
    const ASN1Slot body = message[message.View().GetSelectedName()][words[0]];
    // The channel number and the protocol identifier are put in without regard to the message's
    // kind. They come before the script's own words, so "forwardLogicalChannelNumber=7" replaces
    // the 101.
    body["forwardLogicalChannelNumber"] = kTheirs.number;
    body["protocolIdentifier"] = "0.0.8.245.0.2";
    for (const std::string_view word : std::span(words).subspan(1)) {
      const std::vector<std::string_view> field = Split(word, '=');
      // Text that parses as a number fills an integer; any other text picks an alternative, as in
      // "cause=unspecified". Each word needs its "=", because the second part is read without a
      // check.
      if (const auto number = ParseNumber<uint32_t>(field[1])) {
        body[field[0]] = *number;
      } else {
        body[field[0]].Select(field[1]);
      }
    }
    return PeerOctets(EncodePer(message.View()).value());
  }

  std::string Wait(uint32_t milliseconds) {
    loop.Advance(milliseconds);
    return Outcome();
  }
  std::string Timeout() {
    // One millisecond short of the limit nothing may happen yet, so this pins the expiry to
    // exactly 30000 ms after the step before.
    EXPECT_EQ(Wait(kTimeoutMs - 1), "");
    return Wait(1);
  }

  ASN1ValuePtr LastSentBody() const {
    // Needs at least one message to have been sent. Outcome has already taken the TPKT header off.
    return H245MessageEvent(DecodeMessage(sent.back())).GetBody().Clone();
  }
  uint32_t LastSentNumber() const {
    // Valid only while the last message sent is a masterSlaveDetermination; others have no such
    // component and value() would fail.
    return ASN1View(LastSentBody())["statusDeterminationNumber"].GetInteger().value();
  }
  // Terminal type 50 is the phone's own, so with the default the numbers decide. The remainder
  // keeps sums such as the phone's number plus 16777215 within 24 bits, where they wrap around.
  std::string PeerDetermines(uint32_t number, uint32_t terminalType = 50) {
    return Peer(Format("masterSlaveDetermination terminalType=%lu statusDeterminationNumber=%lu",
                       terminalType, number % (2 * kHalfRange)));
  }

  std::string SendCapabilities() {
    const H245CapabilitySet set = BuildTerminalCapabilitySet(GetCodecList().GetPreferences());
    auto request = std::make_unique<H245PrimitiveEvent>(CESE_TRANSFER_REQUEST);
    // The three values have fixed places: multiplex capability, capability table, descriptors. A
    // bare CESE_TRANSFER_REQUEST leaves them null, which is enough where only the sequence of
    // messages matters.
    request->first = set.GetMultiplexCapability().Clone();
    request->second = set.GetCapabilityTable().Clone();
    request->third = set.GetCapabilityDescriptors().Clone();
    return User(std::move(request));
  }

  std::string OpenOurs() {
    // The parameters are borrowed from the recorded open message that PeerOpens feeds in, so both
    // directions are opened with the same contents.
    const ASN1ValuePtr open = RecordedBody("slow.11.openLogicalChannel");
    return User(LCSE_ESTABLISH_REQUEST, kOurs,
                ASN1View(open)["forwardLogicalChannelParameters"].Clone());
  }
  std::string PeerOpens() { return PeerRecorded("slow.11.openLogicalChannel"); }
  std::string AcceptTheirs() {
    const ASN1ValuePtr ack = RecordedBody("slow.13.openLogicalChannelAck");
    return User(LCSE_ESTABLISH_RESPONSE, kTheirs,
                ASN1View(ack)["forwardMultiplexAckParameters"].Clone());
  }

  std::string PeerOpensBothWays() {
    ASN1Builder open(RecordedBody("slow.11.openLogicalChannel"));
    // The presence of reverse parameters is what makes the channel bidirectional and takes it to
    // another procedure than the plain recorded message. Null data is all the reverse direction
    // needs for that.
    open["reverseLogicalChannelParameters"]["dataType"].Select("nullData");
    return PeerOctets(*EncodePer(CreateH245Message("request", "openLogicalChannel", open.Take())));
  }
  std::string AcceptBothWays() {
    ASN1Builder reverse(kH245Module, "OpenLogicalChannelAck.reverseLogicalChannelParameters");
    // The acceptance names the reverse channel, here 2, while the procedure itself is still found
    // by the forward number 101 and the incoming direction.
    reverse["reverseLogicalChannelNumber"] = 2;
    return User(BLCSE_ESTABLISH_RESPONSE, kTheirs, reverse.Take());
  }

  RecordingProtocol user;
  // The driver holds the layer; this pointer only reaches it.
  ProtocolH245* h245 = driver.Attach(std::make_unique<ProtocolH245>());
  ProtocolH245MessageCodec codec{"H.245", 1};
  RecordingProtocol wire;
  // Every message since the start of the test, in order and without its TPKT header. Nothing
  // clears it within a test, so tshark can judge the whole script at the end.
  std::vector<Bytes> sent;

 private:
  std::string Outcome() {
    // Events are still queued when a step returns from sending, so they must run before the
    // recorders are read.
    loop.RunPending();
    std::vector<std::string> parts;
    // The wire is listed first whatever the real order was. A script thus shows the order within
    // each side, but not which of a sent message and a report came first.
    for (const EventPtr& event : std::exchange(wire.events, {})) {
      if (event->GetType() == EVENT_BIN_DATA) {
        sent.push_back(ToBytes(ByteView(event->As<BinDataEvent>().data).subspan(kTpktHeaderSize)));
        parts.push_back(Describe(H245MessageEvent(DecodeMessage(sent.back()))));
      }
    }
    for (const EventPtr& event : std::exchange(user.events, {})) {
      parts.push_back("> " + (event->GetType() == EVENT_H245_MESSAGE
                                  ? Describe(event->As<H245MessageEvent>())
                                  : Describe(event->As<H245PrimitiveEvent>())));
    }
    return Join(parts, " ");
  }
};

TEST_F(H245Procedures, OurCapabilitiesAreConfirmedRejectedOrTimeOut) {
  // An answer that no request is waiting for is dropped.
  EXPECT_EQ(Peer("terminalCapabilitySetAck sequenceNumber=0"), "");
  EXPECT_EQ(SendCapabilities(), "terminalCapabilitySet 1");
  // While the first set is unanswered a second request sends nothing and uses up no number: the
  // next one sent is 2.
  EXPECT_EQ(SendCapabilities(), "");
  EXPECT_EQ(Peer("terminalCapabilitySetAck sequenceNumber=2"), "");
  EXPECT_EQ(PeerRecorded("slow.08.terminalCapabilitySetAck"), "> transferred");

  EXPECT_EQ(User(CESE_TRANSFER_REQUEST), "terminalCapabilitySet 2");
  // A late rejection of set 1 must not end the transfer of set 2; the number has to match.
  EXPECT_EQ(Peer("terminalCapabilitySetReject sequenceNumber=1 cause=unspecified"), "");
  EXPECT_EQ(Peer("terminalCapabilitySetReject sequenceNumber=2 cause=unspecified"),
            "> rejected unspecified");

  // The sequence number has 8 bits, so the loop runs on until 256 % 256 gives 0. Each round ends
  // by expiry, which also withdraws the set from the peer.
  for (int number = 3; number <= 256; ++number) {
    ASSERT_EQ(User(CESE_TRANSFER_REQUEST), Format("terminalCapabilitySet %d", number % 256));
    ASSERT_EQ(Timeout(), "terminalCapabilitySetRelease > rejected by-protocol");
  }
}

TEST_F(H245Procedures, ThePeersLatestCapabilitiesAreTheOnesAnswered) {
  EXPECT_EQ(PeerRecorded("slow.05.terminalCapabilitySet"), "> transfer h2250Capability * *");
  // A new set that arrives before the user has answered takes the old one's place: the user hears
  // that the first is void, then gets the second. The answer below carries 9, the number of the
  // latest.
  EXPECT_EQ(Peer("terminalCapabilitySet sequenceNumber=9"), "> rejected > transfer");
  EXPECT_EQ(User(CESE_TRANSFER_RESPONSE), "terminalCapabilitySetAck 9");

  EXPECT_EQ(Peer("terminalCapabilitySet sequenceNumber=10"), "> transfer");
  EXPECT_EQ(User(CESE_REJECT_REQUEST, {}, Cause("TerminalCapabilitySetReject", "unspecified")),
            "terminalCapabilitySetReject 10 unspecified");

  EXPECT_EQ(Peer("terminalCapabilitySet sequenceNumber=11"), "> transfer");
  EXPECT_EQ(Peer("terminalCapabilitySetRelease"), "> rejected by-protocol");
  // The peer has withdrawn the set, so the user's late answer must not be sent.
  EXPECT_EQ(User(CESE_TRANSFER_RESPONSE), "");
  EXPECT_EQ(Peer("terminalCapabilitySetRelease"), "");
}

TEST_F(H245Procedures, TheTerminalTypeAndThenTheNumberDecideWhoIsMaster) {
  EXPECT_EQ(User(MSDSE_DETERMINE_REQUEST), "masterSlaveDetermination");
  // The phone keeps this number after the determination ends. The cases below and the second
  // request all measure their distance from it; only a tie on the phone's own request makes it
  // draw another.
  const uint32_t ours = LastSentNumber();
  // The decision in an acknowledgement names the status of the side that receives it. "slave"
  // makes the phone the slave, and it answers "master" for the peer.
  EXPECT_EQ(Peer("masterSlaveDeterminationAck decision=slave"),
            "masterSlaveDeterminationAck master > determined slave");
  EXPECT_EQ(Peer("masterSlaveDeterminationAck decision=slave"), "");

  // The lower terminal type makes the phone slave and the higher makes it master. With equal types
  // the distance, peer minus phone modulo 16777216, decides: 1 up to half the range less one makes
  // the phone master, anything beyond half makes it slave. So 16777215, a peer one behind, gives
  // slave.
  const struct {
    uint32_t terminalType;
    uint32_t distance;
    std::string status;
  } kCases[] = {{49, 0, "master"},
                {60, 1, "slave"},
                {50, 1, "master"},
                {50, kHalfRange - 1, "master"},
                {50, kHalfRange + 1, "slave"},
                {50, 2 * kHalfRange - 1, "slave"}};
  for (const auto& [terminalType, distance, status] : kCases) {
    EXPECT_EQ(PeerDetermines(ours + distance, terminalType),
              Format("masterSlaveDeterminationAck %s > determine %s",
                     status == "master" ? "slave" : "master", status));
    // The user gets the status twice: first as found by the phone, then as confirmed once the
    // peer's acknowledgement agrees.
    EXPECT_EQ(Peer("masterSlaveDeterminationAck decision=" + status), "> determined " + status);
  }
  // The phone has no request of its own running here, so a tie is only refused and the user hears
  // nothing.
  EXPECT_EQ(PeerDetermines(ours), "masterSlaveDeterminationReject identicalNumbers");
  EXPECT_EQ(PeerDetermines(ours + kHalfRange), "masterSlaveDeterminationReject identicalNumbers");

  // Both sides start at once.
  EXPECT_EQ(User(MSDSE_DETERMINE_REQUEST), "masterSlaveDetermination");
  EXPECT_EQ(PeerDetermines(ours + 1), "masterSlaveDeterminationAck slave > determine master");
  EXPECT_EQ(Peer("masterSlaveDeterminationAck decision=master"), "> determined master");
}

TEST_F(H245Procedures, ATieIsRetriedWithNewNumbersAndGivenUpAfterTen) {
  const std::string kReject = "masterSlaveDeterminationReject cause=identicalNumbers";
  std::set<uint32_t> numbers;
  // The second round shows that the count of attempts starts afresh with each request of the user.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(User(MSDSE_DETERMINE_REQUEST), "masterSlaveDetermination");
    // The first nine ties each bring a new attempt, and the tenth, after the loop, gives up with
    // error F. Odd turns are ties that the peer reports, even turns ties that the phone finds
    // itself; both count alike.
    for (int retry = 1; retry < 10; ++retry) {
      numbers.insert(LastSentNumber());
      ASSERT_EQ(retry % 2 ? Peer(kReject) : PeerDetermines(LastSentNumber()),
                "masterSlaveDetermination");
    }
    EXPECT_EQ(Peer(kReject), "> error F > undetermined");
  }
  // One round adds at most nine numbers, so more than ten requires the second round to bring new
  // ones as well.
  EXPECT_GT(numbers.size(), 10);
}

TEST_F(H245Procedures, ADeterminationFailsOnSilenceAndOnMisplacedMessages) {
  User(MSDSE_DETERMINE_REQUEST);
  EXPECT_EQ(Timeout(), "masterSlaveDeterminationRelease > error A > undetermined");
  User(MSDSE_DETERMINE_REQUEST);
  EXPECT_EQ(Peer("masterSlaveDeterminationRelease"), "> error B > undetermined");

  // Type 60 settles the matter whatever the number, so the phone finds itself slave and waits for
  // the peer to confirm. Silence in that state is reported, but unlike above no release goes out.
  PeerDetermines(0, 60);
  EXPECT_EQ(Timeout(), "> error A > undetermined");
  // Each message arrives while the phone, as slave, waits for the peer's acknowledgement, and each
  // has its own letter. The last one is an acknowledgement, but it calls the phone master and so
  // contradicts what the phone found.
  const std::pair<const char*, char> kCases[] = {
      {"masterSlaveDeterminationRelease", 'B'},
      {"masterSlaveDetermination terminalType=60 statusDeterminationNumber=0", 'C'},
      {"masterSlaveDeterminationReject cause=identicalNumbers", 'D'},
      {"masterSlaveDeterminationAck decision=master", 'E'},
  };
  for (const auto& [message, error] : kCases) {
    PeerDetermines(0, 60);
    EXPECT_EQ(Peer(message), Format("> error %c > undetermined", error));
  }
}

TEST_F(H245Procedures, TheRoundTripIsAnsweredAndMeasured) {
  EXPECT_EQ(PeerRecorded("slow.17.roundTripDelayRequest"), "roundTripDelayResponse 1");
  EXPECT_EQ(User(RTDSE_TRANSFER_REQUEST), "roundTripDelayRequest 1");
  EXPECT_EQ(Wait(kTimeoutMs - 100), "");
  // A new request replaces the one under way and starts the clock again. The 250 ms that follow go
  // past the first request's limit, 29900 + 250 = 30150, without an expiry, and the delay is
  // counted from the second request.
  EXPECT_EQ(User(RTDSE_TRANSFER_REQUEST), "roundTripDelayRequest 2");
  // The peer's request is answered with the peer's own number while the phone's measurement runs
  // on undisturbed.
  EXPECT_EQ(Peer("roundTripDelayRequest sequenceNumber=200"), "roundTripDelayResponse 200");
  EXPECT_EQ(Peer("roundTripDelayResponse sequenceNumber=1"), "");
  EXPECT_EQ(Wait(250), "");
  EXPECT_EQ(Peer("roundTripDelayResponse sequenceNumber=2"), "> delay 250");
  EXPECT_EQ(User(RTDSE_TRANSFER_REQUEST), "roundTripDelayRequest 3");
  EXPECT_EQ(Timeout(), "> expiry");
  EXPECT_EQ(Peer("roundTripDelayResponse sequenceNumber=3"), "");
}

TEST_F(H245Procedures, OurChannelOpensAndCloses) {
  EXPECT_EQ(OpenOurs(), "openLogicalChannel 101");
  // No procedure knows channel 7, so the message itself goes up to the user instead of a
  // primitive.
  EXPECT_EQ(Peer("openLogicalChannelAck forwardLogicalChannelNumber=7"),
            "> openLogicalChannelAck 7");
  EXPECT_EQ(PeerRecorded("slow.13.openLogicalChannelAck"), "> established ours *");
  // Once the channel is established no timer may be left running.
  EXPECT_EQ(Wait(kTimeoutMs), "");
  EXPECT_EQ(User(LCSE_RELEASE_REQUEST, kOurs), "closeLogicalChannel 101 user");
  EXPECT_EQ(Peer("closeLogicalChannelAck"), "> released ours");

  OpenOurs();
  EXPECT_EQ(Peer("openLogicalChannelReject cause=unknownDataType"),
            "> release ours unknownDataType");

  // The user changes its mind twice before the peer has answered.
  OpenOurs();
  EXPECT_EQ(User(LCSE_RELEASE_REQUEST, kOurs), "closeLogicalChannel 101 user");
  EXPECT_EQ(Peer("openLogicalChannelAck"), "");
  // Opening again does not wait for the close to be acknowledged. The next acknowledgement of a
  // close belongs to the earlier opening and must not end the new one.
  EXPECT_EQ(OpenOurs(), "openLogicalChannel 101");
  EXPECT_EQ(Peer("closeLogicalChannelAck"), "");
  EXPECT_EQ(Peer("openLogicalChannelAck"), "> established ours *");
}

TEST_F(H245Procedures, OurChannelIsReleasedOnSilenceAndOnMisplacedMessages) {
  const std::string kReject = "openLogicalChannelReject cause=unspecified";
  OpenOurs();
  // The close gives "lcse" as its source, not "user", because the protocol gave up by itself.
  EXPECT_EQ(Timeout(), "closeLogicalChannel 101 lcse > error ours D > release ours by-protocol");
  // Channel 101 is closed but still known, so a late answer is an error here, whereas one for the
  // unknown channel 7 passed through. Nothing is open any more, so no release follows.
  EXPECT_EQ(Peer("openLogicalChannelAck"), "> error ours A");
  EXPECT_EQ(Peer(kReject), "> error ours B");
  EXPECT_EQ(Peer("closeLogicalChannelAck"), "");

  OpenOurs();
  // The second that passes shows that the release starts a full timeout of its own: the opening's
  // timer would run out after another 29000 ms.
  Wait(1000);
  User(LCSE_RELEASE_REQUEST, kOurs);
  EXPECT_EQ(Timeout(), "> error ours D > released ours");
  OpenOurs();
  User(LCSE_RELEASE_REQUEST, kOurs);
  // While the phone is closing, a refusal of the opening ends the matter just as an acknowledged
  // close does.
  EXPECT_EQ(Peer(kReject), "> released ours");

  OpenOurs();
  Peer("openLogicalChannelAck");
  EXPECT_EQ(Peer(kReject), "> error ours B > release ours by-protocol");
  OpenOurs();
  Peer("openLogicalChannelAck");
  EXPECT_EQ(Peer("closeLogicalChannelAck"), "> error ours C > release ours by-protocol");
}

TEST_F(H245Procedures, ThePeersChannelIsAcceptedRefusedReopenedAndClosed) {
  EXPECT_EQ(PeerOpens(), "> establish theirs *");
  EXPECT_EQ(AcceptTheirs(), "openLogicalChannelAck 101");
  EXPECT_TRUE(ASN1View(LastSentBody())["forwardMultiplexAckParameters"]);
  // An open message for a channel already in use first ends the old channel for the user, then
  // offers the new one.
  EXPECT_EQ(PeerOpens(), "> release theirs > establish theirs *");
  // Before the user has accepted, a release request is a refusal and goes out as a reject with the
  // given cause. Without a cause, as further down, it says "unspecified".
  EXPECT_EQ(
      User(LCSE_RELEASE_REQUEST, kTheirs, CreateOpenLogicalChannelRejectCause("invalidSessionID")),
      "openLogicalChannelReject 101 invalidSessionID");
  EXPECT_EQ(User(LCSE_RELEASE_REQUEST, kTheirs), "");
  // The channel is already gone, so the peer still gets its acknowledgement but the user is not
  // told again.
  EXPECT_EQ(Peer("closeLogicalChannel source=user"), "closeLogicalChannelAck 101");

  PeerOpens();
  EXPECT_EQ(User(LCSE_RELEASE_REQUEST, kTheirs), "openLogicalChannelReject 101 unspecified");
  PeerOpens();
  EXPECT_EQ(Peer("closeLogicalChannel source=user"), "closeLogicalChannelAck 101 > release theirs");
  PeerOpens();
  AcceptTheirs();
  // Whether the user reads "by-protocol" follows from the source named in the peer's message; with
  // "source=user" the words are absent.
  EXPECT_EQ(PeerRecorded("v1-calls.03.closeLogicalChannel"),
            "closeLogicalChannelAck 101 > release theirs by-protocol");
}

TEST_F(H245Procedures, ChannelsThatShareANumberAreToldApartByDirection) {
  OpenOurs();
  PeerOpens();
  // Refusing the peer's channel must leave the phone's own opening under the same number
  // untouched; the acknowledgement at the end still finds it.
  EXPECT_EQ(User(LCSE_RELEASE_REQUEST, kTheirs), "openLogicalChannelReject 101 unspecified");
  EXPECT_EQ(User(LCSE_RELEASE_REQUEST, kTheirs), "");
  EXPECT_EQ(Peer("openLogicalChannelAck"), "> established ours *");
}

TEST_F(H245Procedures, WeAskThePeerToCloseItsChannel) {
  // Neither side has opened this channel: the layer sends the request without checking for that.
  EXPECT_EQ(User(RCC_CLOSE_REQUEST, kTheirs), "requestChannelClose 101");
  EXPECT_EQ(User(RCC_CLOSE_REQUEST, kTheirs), "");
  EXPECT_EQ(PeerRecorded("v1-calls.02.requestChannelCloseAck"), "> closing theirs");
  EXPECT_EQ(Peer("requestChannelCloseAck"), "");
  User(RCC_CLOSE_REQUEST, kTheirs);
  EXPECT_EQ(Peer("requestChannelCloseReject cause=unspecified"),
            "> not-closing theirs unspecified");
  User(RCC_CLOSE_REQUEST, kTheirs);
  // On expiry the request is withdrawn from the peer, and the user is told of a refusal that came
  // from the protocol.
  EXPECT_EQ(Timeout(), "requestChannelCloseRelease 101 > not-closing theirs by-protocol");
}

TEST_F(H245Procedures, ThePeerAsksUsToCloseOurChannel) {
  OpenOurs();
  Peer("openLogicalChannelAck");
  // A second open channel shows that each one has a closing procedure of its own: the request for
  // 6 stays open while 101 goes through all its answers.
  User(LCSE_ESTABLISH_REQUEST, {6, ChannelDirection::kOutgoing},
       ASN1View(RecordedBody("slow.11.openLogicalChannel"))["forwardLogicalChannelParameters"]
           .Clone());
  Peer("openLogicalChannelAck forwardLogicalChannelNumber=6");
  EXPECT_EQ(Peer("requestChannelClose forwardLogicalChannelNumber=6"), "> close other");
  EXPECT_EQ(Peer("requestChannelClose"), "> close ours");
  // A repeated request voids the one that the user has not answered yet and is then put to the
  // user anew.
  EXPECT_EQ(Peer("requestChannelClose"), "> not-closing ours > close ours");
  EXPECT_EQ(User(RCC_CLOSE_RESPONSE, kOurs), "requestChannelCloseAck 101");
  EXPECT_EQ(User(RCC_CLOSE_RESPONSE, kOurs), "");
  Peer("requestChannelClose");
  EXPECT_EQ(User(RCC_REJECT_REQUEST, kOurs, Cause("RequestChannelCloseReject", "unspecified")),
            "requestChannelCloseReject 101 unspecified");
  Peer("requestChannelClose");
  EXPECT_EQ(Peer("requestChannelCloseRelease"), "> not-closing ours by-protocol");
}

TEST_F(H245Procedures, EveryMessageOfAFrameIsActedOn) {
  SendCapabilities();
  EXPECT_EQ(PeerPacks({Recorded("slow.08.terminalCapabilitySetAck").octets,
                       Recorded("slow.05.terminalCapabilitySet").octets}),
            "> transferred > transfer h2250Capability * *");
  const ByteView request = Recorded("slow.17.roundTripDelayRequest").octets;
  // Three equal requests get three answers: repeats within a frame are not merged.
  EXPECT_EQ(PeerPacks({request, request, request}),
            "roundTripDelayResponse 1 roundTripDelayResponse 1 roundTripDelayResponse 1");
}

TEST_F(H245Procedures, EveryRequestIsAnswered) {
  // Closing or asking to close what is not open.
  EXPECT_EQ(Peer("closeLogicalChannel source=user"), "closeLogicalChannelAck 101");
  EXPECT_EQ(Peer("requestChannelClose"), "requestChannelCloseReject 101 unspecified");
  OpenOurs();
  Peer("openLogicalChannelAck");
  User(LCSE_RELEASE_REQUEST, kOurs);
  Peer("closeLogicalChannelAck");
  // A channel that was opened and then closed is refused in the same way as one that never
  // existed.
  EXPECT_EQ(Peer("requestChannelClose"), "requestChannelCloseReject 101 unspecified");

  // Requests that no procedure of the phone serves.
  const std::pair<std::function<void(ASN1Slot)>, std::string> kCases[] = {
      {[](ASN1Slot body) {
         body["requestMode"]["sequenceNumber"] = 4;
         // The first Append adds a mode description, the second an element within it, since the
         // requested modes are a list of lists.
         body["requestMode"]["requestedModes"].Append().Append()["type"]["audioMode"].Select(
             "g711Ulaw64k");
       },
       "requestModeReject 4 modeUnavailable"},
      {[](ASN1Slot body) { body["maintenanceLoopRequest"]["type"]["mediaLoop"] = 3; },
       "maintenanceLoopReject canNotPerformLoop"},
      {[](ASN1Slot body) {
         // Two entries, so that the check on the answer below can tell whether the rejection
         // covers both.
         body["requestMultiplexEntry"]["entryNumbers"].Append() = 2;
         body["requestMultiplexEntry"]["entryNumbers"].Append() = 5;
       },
       "requestMultiplexEntryReject"},
      {[](ASN1Slot body) {
         const ASN1Slot send = body["multiplexEntrySend"];
         send["sequenceNumber"] = 7;
         send["multiplexEntryDescriptors"].Append()["multiplexTableEntryNumber"] = 1;
       },
       "multiplexEntrySendReject 7"},
      {[](ASN1Slot body) {
         const ASN1Slot data = body["nonStandard"]["nonStandardData"];
         data["nonStandardIdentifier"]["object"] = "1.2.3";
         data["data"] = ByteView(Bytes{1, 2});
       },
       "functionNotUnderstood"},
      {[](ASN1Slot body) { body.Select("communicationModeRequest"); }, "functionNotUnderstood"},
      {[](ASN1Slot body) { body["conferenceRequest"].Select("makeMeChair"); },
       "functionNotUnderstood"},
  };
  for (const auto& [fill, answer] : kCases) {
    ASN1Builder message(kH245Module, "MultimediaSystemControlMessage");
    fill(message["request"]);
    // Shows that the script itself built a complete request, so that a wrong answer cannot be
    // blamed on the input.
    ASSERT_TRUE(message.View().IsValid()) << answer;
    EXPECT_EQ(PeerOctets(EncodePer(message.View()).value()), answer);
    if (answer == "requestMultiplexEntryReject") {
      const ASN1ValuePtr body = LastSentBody();
      const ASN1View reject(body);
      EXPECT_EQ(reject["entryNumbers"].GetElements().size(), 2U);
      ASSERT_EQ(reject["rejectionDescriptions"].GetElements().size(), 2U);
      EXPECT_EQ(reject["rejectionDescriptions"]
                    .GetElements()[1]["multiplexTableEntryNumber"]
                    .GetInteger(),
                5U);
    } else if (answer == "functionNotUnderstood") {
      const ASN1ValuePtr body = LastSentBody();
      // The refused request must come back whole inside the answer; comparing the printed forms
      // covers every component.
      EXPECT_EQ(ASN1View(body)["request"].Print(), message.View()["request"].Print());
    }
  }
  EXPECT_TRUE(JudgeWithTshark(H323Layer::kH245, sent).NothingMalformed("h245"));
}

TEST_F(H245Procedures, ABidirectionalChannelNeedsThePeersConfirmation) {
  EXPECT_EQ(PeerOpensBothWays(), "> b-establish theirs * *");
  // An open message with reverse parameters must not also start the procedure for one-way
  // channels.
  EXPECT_FALSE(h245->FindEntity(H245EntityKind::kLCSEIncoming, kTheirs.number));
  // No limit runs while the user is deciding. It starts with the acceptance, when the phone begins
  // to wait for the peer's confirmation.
  EXPECT_EQ(Wait(kTimeoutMs), "");
  EXPECT_EQ(AcceptBothWays(), "openLogicalChannelAck 101");
  EXPECT_EQ(Peer("openLogicalChannelConfirm"), "> b-established theirs");
  EXPECT_EQ(Peer("openLogicalChannelConfirm"), "");
  EXPECT_EQ(PeerOpensBothWays(), "> b-release theirs > b-establish theirs * *");
  // The channel was offered again but not accepted yet, so a confirmation is out of place and ends
  // it with error E.
  EXPECT_EQ(Peer("openLogicalChannelConfirm"), "> b-error theirs E > b-release theirs by-protocol");

  PeerOpensBothWays();
  AcceptBothWays();
  EXPECT_EQ(Timeout(), "> b-error theirs F > b-release theirs by-protocol");
  PeerOpensBothWays();
  AcceptBothWays();
  EXPECT_EQ(Peer("closeLogicalChannel source=user"),
            "closeLogicalChannelAck 101 > b-release theirs");
  PeerOpensBothWays();
  EXPECT_EQ(User(BLCSE_RELEASE_REQUEST, kTheirs), "openLogicalChannelReject 101 unspecified");
}

TEST_F(H245Procedures, ANumberThatServedBothKindsOfChannelClosesTheOpenOne) {
  PeerOpensBothWays();
  // The number 101 has now been used by the bidirectional procedure. The next close must reach the
  // one-way channel opened afterwards, not stop at this finished one.
  Peer("closeLogicalChannel source=user");
  EXPECT_EQ(PeerOpens(), "> establish theirs *");
  AcceptTheirs();
  EXPECT_EQ(Peer("closeLogicalChannel source=user"), "closeLogicalChannelAck 101 > release theirs");
  EXPECT_EQ(Peer("closeLogicalChannel source=user"), "closeLogicalChannelAck 101");
}

TEST_F(H245Procedures, MessagesOfLaterVersionsAreSentBackAndOthersPassThrough) {
  EXPECT_EQ(PeerOctets(kGenericRequest), "functionNotUnderstood");
  // These two differ in their fate: the first is dropped, while the second reaches the user as a
  // message whose alternative has no name, which leaves the bare "> ".
  EXPECT_EQ(PeerOctets(FromHex("80 01 00").value()), "");
  EXPECT_EQ(PeerOctets(FromHex("71 20 01 00").value()), "> ");

  // Messages that no procedure takes are passed to the user as they are, and below a message from
  // the user goes down to the wire in the same way.
  EXPECT_EQ(PeerRecorded("slow.15.userInput"), "> userInput");
  EXPECT_EQ(PeerRecorded("v1-calls.04.functionNotUnderstood"), "> functionNotUnderstood");
  EXPECT_EQ(PeerRecorded("slow.19.endSessionCommand"), "> endSessionCommand");
  auto end = std::make_unique<H245MessageEvent>(CreateEndSessionCommand());
  EXPECT_EQ(end->GetCode(), kEndSessionCommand);
  EXPECT_EQ(User(std::move(end)), "endSessionCommand");
  // An event without a message must still give a code, because reading the code comes before any
  // look at the body.
  EXPECT_EQ(H245MessageEvent(nullptr).GetCode(), kH245NoMessage);
}

TEST_F(H245Procedures, TsharkReadsEveryKindOfMessageThatWeSend) {
  SendCapabilities();
  User(MSDSE_DETERMINE_REQUEST);
  const uint32_t ourNumber = LastSentNumber();
  User(RTDSE_TRANSFER_REQUEST);
  OpenOurs();
  User(RCC_CLOSE_REQUEST, kTheirs);
  // All the requests above run out together, which adds the messages that the phone sends on
  // expiry.
  Wait(kTimeoutMs);
  // The phone's number has outlived the expired determination, so the same number is a tie and
  // gets a reject, and the next one up gets an acknowledgement.
  PeerDetermines(ourNumber);
  PeerDetermines(ourNumber + 1);
  Peer("masterSlaveDeterminationAck decision=master");
  PeerRecorded("slow.05.terminalCapabilitySet");
  User(CESE_TRANSFER_RESPONSE);
  PeerRecorded("slow.05.terminalCapabilitySet");
  User(CESE_REJECT_REQUEST, {}, Cause("TerminalCapabilitySetReject", "unspecified"));
  PeerRecorded("slow.17.roundTripDelayRequest");
  PeerOpens();
  AcceptTheirs();
  PeerOpens();
  User(LCSE_RELEASE_REQUEST, kTheirs, CreateOpenLogicalChannelRejectCause("invalidSessionID"));
  PeerOpensBothWays();
  AcceptBothWays();
  // Closing here ends the wait for the peer's confirmation, so no timer is left for TearDown to
  // find.
  Peer("closeLogicalChannel source=user");
  Peer("requestChannelClose");
  User(RCC_CLOSE_RESPONSE, kOurs);
  Peer("requestChannelClose");
  User(RCC_REJECT_REQUEST, kOurs, Cause("RequestChannelCloseReject", "unspecified"));
  User(std::make_unique<H245MessageEvent>(CreateEndSessionCommand()));
  PeerOctets(kGenericRequest);

  const CaptureFile capture = JudgeWithTshark(H323Layer::kH245, sent);
  EXPECT_TRUE(capture.NothingMalformed("h245"));
  const std::vector<CaptureFile::Row> rows =
      capture.Fields("h245", {"h245.protocolIdentifier", "h245.maximumAudioDelayJitter",
                              "h245.capabilityDescriptorNumber", "h245.CapabilityTableEntryNumber",
                              "h245.terminalType", "h245.standardOid"});
  ASSERT_EQ(rows.size(), 22);
  // The rows follow the order of sending: first the capability set, then the determination, and at
  // the end the generic request returned with its identifier. Columns that a message lacks are
  // empty.
  EXPECT_THAT(rows[0], ElementsAre("0.0.8.245.0.2", "60", "6", "1,2", "", ""));
  EXPECT_THAT(rows[1], ElementsAre("", "", "", "", "50", ""));
  EXPECT_THAT(rows.back(), ElementsAre("", "", "", "", "", "0.0.8.1"));
}

}  // namespace
}  // namespace velafon::test
