/*
 * Checks how octets become queued ASN.1 messages and how messages become framed packets, on two
 * levels. The `Codecs` tests drive decoders and encoders directly: H.245 in PER inside TPKT
 * frames, LDAP in BER, whose own lengths mark where a message ends, and RAS datagrams without
 * framing. The `CodecLayer` tests put a codec between two recording protocols, so that what
 * `upper` sends down reaches `lower` as octets, and what `lower` sends up reaches `upper` as
 * messages. The base fixture loads the built-in modules before a decoder is asked for one of their
 * types.
 */
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/codec/protocol_message_codec.h"
#include "asn1/codec/tpkt.h"
#include "asn1/coding.h"
#include "asn1/module_registry.h"
#include "core/bin_data_event.h"
#include "core/format.h"
#include "tests/asn1/hex.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/support/core_services.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using Registry = ASN1ModuleRegistry;

constexpr std::string_view kH245Message = "MultimediaSystemControlMessage";

ASN1ValuePtr UserInput(std::string_view text) {
  ASN1Builder message(kH245Module, kH245Message);
  message["indication"]["userInput"]["alphanumeric"] = text;
  return message.Take();
}

class Codecs : public testing::Test, protected ASN1DecoderListener {
 protected:
  // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor does not
  // allow that.
  Codecs() { EXPECT_TRUE(LoadBuiltInASN1Modules()); }

  // The last argument of `CreatePerDecoder` asks for TPKT framing. With it the input is a stream
  // that may be cut anywhere; without it each AddData is one datagram, as
  // `EachDatagramIsOneMessage` shows.
  static Ref<ASN1Decoder> MakeDecoder(bool isLDAP) {
    return isLDAP ? Registry::CreateBerDecoder(kLDAPModule, "LDAPMessage", false)
                  : Registry::CreatePerDecoder(kH245Module, kH245Message, true);
  }

  void OnDecoderEvent(ASN1CodecEvent event, ASN1Decoder&, const ASN1CodecEventData&) override {
    events.push_back(event);
  }

  std::vector<ASN1CodecEvent> events;
};

TEST_F(Codecs, AStreamSplitAnywhereGivesTheSameMessages) {
  // A frame of length 4 is a bare header. It yields no message, so `h245Count` does not include
  // it.
  Bytes h245 = Hex("03000004");
  size_t h245Count = 0;
  for (const RecordedMessage& message : RecordedScenario("slow")) {
    if (message.layer == H323Layer::kH245) {
      AppendBytes(h245, *MakeTpktFrame(message.octets));
      ++h245Count;
    }
  }
  // An unbind, a result with padded lengths and a bare result.
  const Bytes ldap =
      Hex("3005020101 4200  308400000010 020102 618400000007 0a010004000400"
          "300c020103 3007 0a012004000400");

  // In the second LDAP message the lengths are padded to four octets, so a split can also fall
  // inside a length. Its 00000010 is 16: 3 octets for the number, 6 for the inner header and 7 for
  // the result.
  for (const bool isLDAP : {false, true}) {
    const ByteView stream = isLDAP ? ldap : h245;
    const auto decode = [&](size_t first, size_t later) {
      const Ref<ASN1Decoder> decoder = MakeDecoder(isLDAP);
      // The first piece has `first` octets and the following ones `later`; the last is cut to what
      // remains.
      for (size_t at = 0, size = first; at < stream.size(); at += size, size = later) {
        EXPECT_TRUE(decoder->AddData(stream.subspan(at, std::min(size, stream.size() - at))));
      }
      std::vector<std::string> messages;
      for (const ASN1View value : decoder->TakeAllValues()) {
        messages.push_back(value.Print());
      }
      return messages;
    };
    // A single piece of full size ends the loop, so the 0 is never used as a step.
    const std::vector<std::string> whole = decode(stream.size(), 0);
    ASSERT_EQ(whole.size(), isLDAP ? 3 : h245Count);
    EXPECT_EQ(decode(1, 1), whole);
    // Cutting in two at every position reaches the inside of headers, lengths and payloads. ASSERT
    // stops at the first bad split and prints it.
    for (size_t split = 1; split < stream.size(); ++split) {
      ASSERT_EQ(decode(split, stream.size()), whole) << split;
    }
  }
}

TEST_F(Codecs, EveryMessageOfAFrameIsQueuedInOrder) {
  Bytes packed;
  Bytes framed;
  for (const RecordedMessage& message : RecordedScenario("slow")) {
    if (message.layer == H323Layer::kH245) {
      AppendBytes(packed, message.octets);
      AppendBytes(framed, *MakeTpktFrame(message.octets));
    }
  }
  // Then an endSessionCommand, and a tail that is no message.
  AppendBytes(packed, Hex("4a40 ff"));
  // Length 6 is the 4 octets of the header and the 2 of 4a40. The stray ff goes into `packed`
  // only, so `framed` decodes to just the expected messages.
  AppendBytes(framed, Hex("030000064a40"));
  const auto decode = [&](ByteView stream) {
    const Ref<ASN1Decoder> decoder = MakeDecoder(false);
    decoder->AddListener(this);
    EXPECT_TRUE(decoder->AddData(stream));
    std::vector<std::string> messages;
    for (const ASN1View value : decoder->TakeAllValues()) {
      messages.push_back(value.Print());
    }
    return messages;
  };
  const std::vector<std::string> expected = decode(framed);
  // With an empty recording the comparison below would prove nothing.
  ASSERT_GT(expected.size(), 3U);
  // The first decode reported to this listener too.
  events.clear();
  EXPECT_EQ(decode(*MakeTpktFrame(packed)), expected);
  // One event for each message and one for the tail. The tail is reported as an error, yet AddData
  // succeeds, since the frame around it is well formed.
  EXPECT_EQ(events.size(), expected.size() + 1);
  EXPECT_EQ(events.back(), ASN1CodecEvent::kError);
}

TEST_F(Codecs, AFramingErrorClosesTheDecoderButKeepsEarlierMessages) {
  // The bad headers: 03000003 claims less than the header's own four octets; after 1f each 0x80
  // says that the tag number goes on, so it never ends; 3080 has an indefinite length, which the
  // check sees as -1; hexadecimal 100001 is 1048577, one more than 2^20.
  const std::tuple<bool, std::string, const char*> cases[] = {
      {false, "04000008",
       "7 (operation IsDataReady, invalid TPKT header - byte 0x04 instead of 0x03)"},
      {false, "03000003", "5 (operation IsDataReady, invalid length (3) in TPKT header)"},
      {true, "30ff", "7 (operation IsDataReady, invalid BER header)"},
      {true, "1f" + ToHex(Bytes(200, 0x80)), "7 (operation IsDataReady, invalid BER header)"},
      {true, "3080", "5 (operation IsDataReady, invalid length (-1) in BER header)"},
      {true, "3083100001", "5 (operation IsDataReady, invalid length (1048577) in BER header)"}};
  for (const auto& [isLDAP, bad, error] : cases) {
    const Ref<ASN1Decoder> decoder = MakeDecoder(isLDAP);
    events.clear();
    decoder->AddListener(this);
    // Ahead of the bad header come a well-framed element that is no message (payload ff, or a BER
    // NULL) and a good message. They account for kError and kQueued. Only broken framing closes
    // the decoder, as the start of the next message can then no longer be found.
    EXPECT_FALSE(
        decoder->AddData(Hex((isLDAP ? "0500 30050201014200" : "03000005ff 030000064a40") + bad)));
    EXPECT_EQ(decoder->GetLastErrorText(), std::string("unknown error ") + error);
    EXPECT_THAT(events, ElementsAre(ASN1CodecEvent::kError, ASN1CodecEvent::kQueued,
                                    ASN1CodecEvent::kClosed));
    // Closing stops input but not output: the message queued earlier is still there, while further
    // octets are refused.
    EXPECT_TRUE(decoder->GetValue());
    EXPECT_FALSE(decoder->AddData(Hex("00")));
    EXPECT_EQ(decoder->GetLastErrorText(), "invalid state (operation AddData in state 1 (Closed))");
  }
}

TEST_F(Codecs, EachDatagramIsOneMessage) {
  const Ref<ASN1Decoder> decoder = Registry::CreatePerDecoder(kH225Module, "RasMessage", false);
  // A datagram that fails to decode leaves an error text but does not close the decoder, so the
  // next one is still read.
  EXPECT_TRUE(decoder->AddData(Hex("7c00")));
  EXPECT_EQ(decoder->GetLastErrorText(),
            "unknown error 9 (failed to decode as H.225.RasMessage (decoding error -21))");
  // The same message twice in one datagram counts once: without framing, what follows the first
  // message is not decoded as another.
  EXPECT_TRUE(decoder->AddData(Hex("405459 405459")));
  EXPECT_EQ(decoder->GetValueCount(), 1U);
}

TEST_F(Codecs, TheEncoderFramesWhatFitsInATpkt) {
  const Ref<ASN1Encoder> encoder = Registry::CreatePerEncoder(true);
  // Two octets lead up to the text. As it is longer than 16384 characters, PER sends it in
  // fragments: one octet announces 3 * 16384 = 49152 characters, and two more give the length of
  // the remaining 16374. That makes 5.
  constexpr size_t kOverhead = 5;
  EXPECT_TRUE(encoder->Encode(UserInput(std::string(kTpktMaxPayload - kOverhead, 'x')).get()));
  // The length field counts the header as well, so ffff is 65535 octets, the most that its 16 bits
  // can say.
  EXPECT_EQ(ToHex(ByteView(*encoder->GetPacket()).first(4)), "0300ffff");

  EXPECT_FALSE(encoder->Encode(UserInput(std::string(kTpktMaxPayload - kOverhead + 1, 'x')).get()));
  EXPECT_EQ(encoder->GetLastErrorText(),
            "unknown error 4 (operation EncodeValue, encoding error -25)");
  // A failed Encode must leave no partial packet in the queue.
  EXPECT_FALSE(encoder->GetPacket());
  EXPECT_EQ(encoder->GetLastErrorText(), "output queue is empty (operation GetPacket)");
}

TEST_F(Codecs, TpktFramesAreCutFromAStreamThatStaysSmall) {
  // An empty frame, a whole one, and one that announces two payload octets but has only aa so far.
  ASN1PerInputStream stream(Hex("03000004 030000064a40 03000006aa"));
  ASN1PerInputStream payload;
  EXPECT_EQ(PeekTpktFrame(stream), 0U);
  EXPECT_TRUE(ReadTpktFrame(stream, payload));
  EXPECT_TRUE(
      ASN1DecodeTpktFramePer(stream, *Registry::Instance().FindType(kH245Module, kH245Message)));
  // An incomplete frame is left in the stream untouched; otherwise adding bb could not complete it
  // to aabb.
  EXPECT_FALSE(ReadTpktFrame(stream, payload));
  stream.AppendOctets(Hex("bb"));
  EXPECT_TRUE(ReadTpktFrame(stream, payload));
  EXPECT_EQ(ToHex(payload.GetOctets()), "aabb");
  // Octets already read are dropped, so a long-lived connection does not pile them up.
  EXPECT_EQ(stream.GetSizeInOctets(), 0U);
}

// Makes a codec base class concrete by filling in its two hooks. `options` are passed on between
// the format and the log names: none for PER, the choice of length form for BER.
template <typename Base>
class Layer : public Base {
 public:
  template <typename... Options>
  Layer(const MessageCodecFormat& format, Options... options)
      : Base(format, options..., "H.245", 9, "Codec") {}

 private:
  // The peer is taken from the packet being decoded. `this->` is needed because the base class
  // depends on a template parameter.
  EventPtr CreateMessageEvent(ASN1ValuePtr value) override {
    return std::make_unique<ASN1MessageEvent>(EVENT_H245_MESSAGE, std::move(value), 0,
                                              this->GetReceivedPeer());
  }
  // The way down mirrors the way up: the packet goes to the peer that the message names.
  IPAddressPort GetDestination(const ASN1MessageEvent& event) const override { return event.peer; }
};

// `Codecs` is a base class and so is constructed before the members: the modules are loaded by the
// time `codec` is created.
class CodecLayer : public Codecs, protected CoreServices {
 protected:
  CodecLayer() {
    Protocol::Stack(upper, codec);
    Protocol::Stack(codec, lower);
    StartLogging();
  }

  void Send(ASN1ValuePtr value) {
    auto event = std::make_unique<ASN1MessageEvent>(EVENT_H245_MESSAGE, std::move(value), 0, peer);
    // Sent and received events have different tags, 7 and 8, so a tag from the wrong direction
    // would show.
    event->SetTag(7);
    upper.SendDown(std::move(event));
  }

  void Receive(std::string_view hex) {
    auto packet = std::make_unique<BinDataEvent>(Hex(hex), peer);
    packet->SetTag(8);
    lower.SendUp(std::move(packet));
  }

  const IPAddressPort peer{0x0A000001, 1719};
  RecordingProtocol upper;
  Layer<CProtocolPerMessageCodec> codec{{kH245Module, kH245Message, EVENT_H245_MESSAGE, true}};
  RecordingProtocol lower;
};

TEST_F(CodecLayer, CarriesTagAndPeerBothWaysAndPassesOtherEvents) {
  Send(UserInput("5"));
  upper.SendDown(std::make_unique<Event>(EVENT_TCP));
  ASSERT_EQ(lower.events.size(), 2U);
  const auto& packet = lower.events[0]->As<BinDataEvent>();
  // The length 8 is 4 octets of header and 4 of message, the last being the character 5 (35).
  EXPECT_EQ(ToHex(packet.data), "030000086d400135");
  EXPECT_EQ(std::pair(packet.GetTag(), packet.peer), std::pair(7U, peer));

  // Two frames in one packet become two events; checking the second shows that the tag and peer
  // are not spent on the first. The plain event makes the third.
  Receive("030000086d400135 030000064a40");
  lower.SendUp(std::make_unique<Event>(EVENT_TCP));
  ASSERT_EQ(upper.events.size(), 3U);
  const auto& second = upper.events[1]->As<ASN1MessageEvent>();
  EXPECT_TRUE(second.View()["command"]["endSessionCommand"]["disconnect"]);
  EXPECT_EQ(std::pair(second.GetTag(), second.peer), std::pair(8U, peer));
  EXPECT_EQ(logText, "");
}

TEST_F(CodecLayer, DeliversWhatCameBeforeAFramingErrorAndStartsAfresh) {
  Receive("030000064a40 ffffffff");
  EXPECT_EQ(upper.events.size(), 1U);
  // A closed decoder refuses more data, so this second message arrives only if the layer starts
  // over with a fresh one after the error.
  Receive("030000064a40");
  EXPECT_EQ(upper.events.size(), 2U);
}

TEST_F(CodecLayer, LogsFailuresAlwaysAndMessagesOnRequest) {
  // A value with no alternative chosen cannot be encoded, and the payload ff cannot be decoded.
  // Both are logged before message logging is switched on, and neither is passed on.
  Send(Registry::Instance().CreateValue(kH245Module, kH245Message));
  Receive("03000005ff");
  EXPECT_TRUE(upper.events.empty() && lower.events.empty());
  EXPECT_THAT(logText,
              testing::ContainsRegex("ERROR +H.245 +9 +Failed to encode message:.*<uninitialized>"
                                     ".*Failed to decode message:.*00000000: ff"));
  codec.EnableMessageLog("System");
  Send(UserInput("5"));
  Receive("030000064a40");
  EXPECT_THAT(logText,
              testing::ContainsRegex("Encoding message:.*userInput.*Message decoded:.*disconnect"));
}

TEST_F(CodecLayer, SpeaksBerWithEitherLengthForm) {
  for (const auto& [definite, hex] :
       {std::pair{true, "30050201014200"}, {false, "308002010142000000"}}) {
    Layer<CProtocolBerMessageCodec> ber({kLDAPModule, "LDAPMessage", EVENT_H245_MESSAGE}, definite);
    Protocol::Stack(upper, ber);
    Protocol::Stack(ber, lower);
    // The input has the definite form in both rounds, so the form of the output follows the
    // layer's setting and not the message received.
    Receive("30050201014200");
    ASSERT_FALSE(upper.events.empty());
    // `back()` picks the newest event, since those of the first round are still in the list.
    Send(std::move(upper.events.back()->As<ASN1MessageEvent>().value));
    ASSERT_FALSE(lower.events.empty());
    EXPECT_EQ(ToHex(lower.events.back()->As<BinDataEvent>().data), hex);
  }
}

/// Takes the frames of the messages numbered 2 whole, as a protocol that reads some of its messages
/// straight from their octets does.
class FrameReadingLayer : public Layer<CProtocolBerMessageCodec> {
 public:
  FrameReadingLayer() : Layer({kLDAPModule, "LDAPMessage", EVENT_H245_MESSAGE}, true) {}

 private:
  // In 30 05 02 01 NN the number is the octet at index 4. This holds while the outer length and
  // the number take one octet each, as in the test below.
  static constexpr size_t kNumberAt = 4;

  // Returning null hands the frame on to be decoded, so it must still be intact then; it is moved
  // from only when an event is returned. The size is checked before the octet is read.
  EventPtr ReadMessage(COctetBuffer& frame) override {
    if (frame.size() <= kNumberAt || frame[kNumberAt] != 2) {
      return nullptr;
    }
    return std::make_unique<BinDataEvent>(std::move(frame), IPAddressPort{});
  }
};

// A message read from its frame keeps its place among those decoded from the same octets, and
// while messages are logged every one is decoded, since the log prints them.
TEST_F(CodecLayer, AMessageReadFromItsFrameKeepsItsPlaceAndIsDecodedWhileLogged) {
  FrameReadingLayer reading;
  Protocol::Stack(upper, reading);
  Protocol::Stack(reading, lower);
  constexpr std::string_view kUnbinds = "30050201014200 30050201024200 30050201034200";
  const auto told = [&] {
    std::vector<std::string> messages;
    // The exchange empties the list, so each call of `told` reports only what came since the last.
    for (const EventPtr& event : std::exchange(upper.events, {})) {
      messages.push_back(
          event->GetType() == EVENT_BIN_DATA
              ? "read " + ToHex(event->As<BinDataEvent>().data)
              : Format("decoded #%u",
                       *event->As<ASN1MessageEvent>().View()["messageID"].GetInteger()));
    }
    return messages;
  };
  // Three messages in one packet: only number 2 matches in `ReadMessage`, so it would come first
  // or last if read frames and decoded ones were queued separately.
  Receive(kUnbinds);
  EXPECT_THAT(told(), ElementsAre("decoded #1", "read 30050201024200", "decoded #3"));
  reading.EnableMessageLog("System");
  Receive(kUnbinds);
  EXPECT_THAT(told(), ElementsAre("decoded #1", "decoded #2", "decoded #3"));
  EXPECT_THAT(logText, testing::ContainsRegex("(Message decoded:(.|\n)*){3}"));
}

}  // namespace
}  // namespace velafon::test
