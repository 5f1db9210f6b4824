/*
 * Feeds hand-written and recorded octets to the Q.931 message code and checks what it reads,
 * prints and writes back. Most tests decode a hex string straight into a message. The stream and
 * log tests run a codec between two recording protocols: bytes enter at the lower one, and decoded
 * messages or errors are collected at the upper one. Elements are appended raw after a fixed
 * STATUS header, so a test can make them malformed at will.
 */
#include "h323/q931/message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/built_in_modules.h"
#include "core/log.h"
#include "core/tcp_event.h"
#include "h323/q931/elements.h"
#include "h323/q931/protocol_h225_message_codec.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/support/core_services.h"
#include "tests/support/recording_protocol.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

Q931MessagePtr Decode(std::string_view hex) {
  return Q931Message::Decode(FromHex(hex).value());
}

Q931MessagePtr StatusWith(const std::string& elementsInHex) {
  return Decode("08 02 0001 7d" + elementsInHex);
}

class Q931 : public testing::Test, public CoreServices {
 protected:
  Q931() {
    LoadBuiltInASN1Modules();
    Protocol::Stack(upper, codec);
    Protocol::Stack(codec, wire);
  }

  void Receive(std::string_view hex) {
    auto packet = std::make_unique<BinDataEvent>(FromHex(hex).value());
    packet->SetTag(kTag);
    wire.SendUp(std::move(packet));
  }

  // Set on each packet at the bottom; the stream test expects the same tag on the decoded message,
  // so the codec has to carry it over.
  static constexpr uint32_t kTag = 7;
  RecordingProtocol upper;
  ProtocolH225MessageCodec codec{"H.225", 1};
  RecordingProtocol wire;
};

TEST_F(Q931, RecordedMessagesReadAsAnAnalyserReadsThemAndEncodeUnchanged) {
  int count = 0;
  for (RecordedMessage recorded : RecordedMessages()) {
    if (recorded.layer != H323Layer::kQ931) {
      continue;
    }
    SCOPED_TRACE(recorded.name);
    ++count;
    const Q931MessagePtr message = Q931Message::Decode(recorded.octets);
    ASSERT_TRUE(message);
    // The recordings write type names with underscores, the code under test with spaces.
    std::ranges::replace(recorded.fields["type"], '_', ' ');
    EXPECT_EQ(MessageTypeName(message->GetMessageType()), recorded.fields["type"]);
    EXPECT_EQ(std::to_string(message->GetCallReference() & kCallReferenceMask),
              recorded.fields["callReference"]);
    EXPECT_EQ(GetDisplayText(*message), recorded.fields["display"]);
    const Q931Cause cause = GetCause(*message);
    // A message without a valid cause must match an empty recorded field.
    EXPECT_EQ(cause.valid ? std::to_string(cause.GetValue()) : "", recorded.fields["cause"]);
    EXPECT_TRUE(GetUserInformation(*message));
    EXPECT_EQ(message->Encode(), recorded.octets);
  }
  // Without this the test would pass if the recordings held no Q.931 message at all.
  EXPECT_GT(count, 10);
}

TEST_F(Q931, AShortHeaderFailsAndAShortElementEndsTheMessage) {
  for (const char* hex : {"", "08", "08 02 10", "08 02 1000", "08 ff 00 05", "03 00 00"}) {
    EXPECT_FALSE(Decode(hex)) << hex;
  }
  // The one-octet element a1 is complete and survives. What follows is cut short: no length, one
  // octet where two are announced, half of the two-octet User-User length, and 256 octets
  // announced with one present.
  for (const char* hex : {"28", "28 02 41", "7e 00", "7e 0100 05"}) {
    EXPECT_EQ(ToHex(StatusWith("a1" + std::string(hex))->Encode()), "080200017da1") << hex;
  }
  // With discriminator 03 the fourth octet is the call reference, so the three octets 03 00 00
  // above are too few. With 09 the type stays 0 although 05 follows.
  EXPECT_EQ(Decode("03 01 02 07")->GetCallReference(), 7);
  EXPECT_EQ(Decode("09 02 1000 05")->GetMessageType(), 0);
  // A five-octet call reference keeps its length but only its low four octets; the first is
  // written back as 00.
  EXPECT_EQ(ToHex(Decode("08 05 0102030405 05")->Encode()), "0805000203040505");
}

TEST_F(Q931, AnElementHoldsNoMoreThanItsLengthCanCount) {
  Q931Message message(kQ931Setup, 1);
  message.AddElement(Q931InformationElement(kUserUserElement, Bytes(300)));
  message.AddElement(CreateCalledPartyNumberElement(std::string(400, '1')));
  message.AddElement(CreateDisplayElement(std::string(400, 'x')));
  EXPECT_THAT(ToHex(message.Encode()), testing::StartsWith("08020001057e012c"));
  EXPECT_EQ(GetDisplayText(*Q931Message::Decode(message.Encode())), std::string(162, 'x'));

  // Replacing needs an element with the given identifier, and there is no cause yet. The new
  // element may be of another kind, so the cause then takes the place of the User-User element.
  EXPECT_FALSE(message.ReplaceElement(kCauseElement, CreateCauseElement(16)));
  EXPECT_TRUE(message.ReplaceElement(kUserUserElement, CreateCauseElement(16)));
  // Header 5, cause 4, called number 2 + 255 and display 2 + 162 octets. One octet less and
  // nothing counts as written.
  std::array<uint8_t, 5 + 4 + 257 + 164> buffer{};
  EXPECT_EQ(message.EncodeTo(buffer), buffer.size());
  EXPECT_EQ(message.EncodeTo(std::span(buffer).subspan(1)), 0);
}

TEST_F(Q931, TheDisplayIsLatin1WithoutControlCharacters) {
  EXPECT_EQ(ToHex(CreateDisplayElement("Zoë Ж").GetContent()), "5a6feb203f");
  // A zero inside the text becomes a dot like the other control characters, while the one at the
  // end is dropped.
  EXPECT_EQ(GetDisplayText(*StatusWith("28 09 5a eb 0a 03 00 7f 85 ff 00")), "Zë.....ÿ");
}

TEST_F(Q931, OddElementsAreReadSafely) {
  for (const char* hex : {"", "7e 0000", "7e 0001 05", "7e 0002 05 ff"}) {
    EXPECT_FALSE(GetUserInformation(*StatusWith(hex))) << hex;
  }
  // In the first octet the top bit must be set, the next two are the coding standard, the next
  // must be clear, and the low four are the location. So a0 has coding standard 1, and 90 is
  // invalid.
  const std::pair<const char*, const char*> kCauses[] = {
      {"08 02 80 90", "Normal call clearing, location: user (U)"},
      {"08 03 86 8a 00", "<unknown cause 10>, location: <unknown location 6>"},
      {"08 02 a0 90", "<error: unsupported coding standard 1>"},
      {"08 02 00 90", "<error: cause IE is invalid>"},
      {"08 02 90 90", "<error: cause IE is invalid>"},
      {"08 01 80", "<error: cause IE is invalid>"},
  };
  for (const auto& [hex, text] : kCauses) {
    EXPECT_EQ(CauseToText(GetCause(*StatusWith(hex))), text);
  }
  EXPECT_EQ(CallStateName(GetCallState(*StatusWith(""))), "<CallState IE is missing>");
  EXPECT_EQ(CallStateName(GetCallState(*StatusWith("14 02 0a0a"))), "<unknown call state 65534>");
}

TEST_F(Q931, FramesAreFoundHoweverTheStreamIsCut) {
  // A SETUP, a frame without payload, one that is no message, and a CONNECT.
  const std::string stream =
      "030000090802100005"
      "03000004"
      "0300000508"
      "030000090802900007";
  // Two hex digits make an octet, so the cuts run from one octet at a time to all 27 at once.
  for (size_t piece = 2; piece <= stream.size(); piece += 2) {
    upper.events.clear();
    for (size_t at = 0; at < stream.size(); at += piece) {
      Receive(stream.substr(at, piece));
    }
    ASSERT_EQ(upper.events.size(), 2) << piece;
    EXPECT_EQ(upper.events[0]->GetCode(), kQ931Setup);
    EXPECT_EQ(upper.events[1]->GetCode(), kQ931Connect);
    EXPECT_EQ(upper.events[1]->GetTag(), kTag);
  }
}

class Q931BadHeader : public Q931, public testing::WithParamInterface<const char*> {};

TEST_P(Q931BadHeader, EndsTheConnectionAfterTheMessagesBeforeIt) {
  Receive("030000090802100005" + std::string(GetParam()));
  Receive("030000090802100005");
  ASSERT_EQ(upper.events.size(), 2);
  EXPECT_EQ(upper.events[0]->GetCode(), kQ931Setup);
  EXPECT_EQ(upper.events[1]->As<TCPErrorEvent>().error, EPROTO);
}

// The first does not begin with the TPKT version 3; the second gives a length below that of the
// four-octet header itself.
INSTANTIATE_TEST_SUITE_P(Tpkt, Q931BadHeader, testing::Values("47455420", "03000003"));

TEST_F(Q931, MessagesAreDumpedOnlyWhenAskedFor) {
  StartLogging();
  upper.SendDown(StatusWith(""));
  EXPECT_EQ(ToHex(AsBytes(wire.GetData())), "03000009080200017d");
  EXPECT_EQ(logText, "");

  codec.EnableMessageLog(kSystemCategory);
  // The frame length 0x13 is 4 + 5 + 4 + 3 + 3 = 19. The empty User-User element provokes the
  // decoding error expected below.
  Receive("03000013 0802800199 08028091 14010a 7e0000");
  upper.SendDown(Q931Message::Decode(Recorded("slow.01.SETUP").octets));
  for (const char* text : {"Received message:\nQ.931 message\n  protocolDiscriminator = 8\n",
                           "  CRV                   = 32769 (0x8001)\n",
                           "  MessageType           = 153\n  Number of IEs         = 3\n",
                           "  element ID = 8 (Cause)\n  length     = 2\n  00000000: 80 91 ",
                           "\n  User busy, location: user (U)\n", "\n  Call State: Active\n",
                           "Error: failed to decode \"H323-UserInformation\"",
                           "Sending message:", "= 5 (SETUP)", "pointToPoint"}) {
    EXPECT_THAT(logText, HasSubstr(text));
  }
}

}  // namespace
}  // namespace velafon::test
