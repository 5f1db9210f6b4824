/*
 * Checks how capability sets are built from codecs, how two sets are matched, and how formats are
 * named, changed or refused. SetOf builds our side from codecs described in the test, while the
 * peer's side is decoded from a recorded message or put together entry by entry. Common turns each
 * match into a text such as "G.723.1/2", which lets one comparison cover the format, the frame
 * count and the order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "asn1/builder.h"
#include "asn1/built_in_modules.h"
#include "asn1/coding.h"
#include "core/log.h"
#include "h323/h245/audio_capability.h"
#include "h323/h245/capability_table.h"
#include "h323/h245/local_capabilities.h"
#include "h323/h245/message.h"
#include "media/codec_list.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/sound/running_engine.h"
#include "tests/support/core_services.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kALaw = 1;
constexpr int kULaw = 3;
constexpr int kG7231 = 8;
constexpr int kGsm = 17;

CodecInfo Codec(int capability, int frames, bool silenceSuppression = false) {
  CodecInfo codec;
  codec.capability = capability;
  codec.framesPerPacket = frames;
  // Silence suppression is kept as a byte inside the codec's raw format data, so it is written at
  // its offset.
  codec.format.data[CodecInfo::kSilenceSuppressionOffset] = silenceSuppression;
  return codec;
}

H245CapabilitySet SetOf(const std::vector<CodecInfo>& codecs) {
  // The list points into codecs, which must therefore stay alive while the set is built.
  std::vector<const CodecInfo*> list;
  for (const CodecInfo& codec : codecs) {
    list.push_back(&codec);
  }
  return BuildTerminalCapabilitySet(list);
}

std::vector<std::string> Common(const H245CapabilitySet& preferred,
                                const H245CapabilitySet& other) {
  std::vector<std::string> formats;
  // The matches come in the order of the set on which the method is called, so swapping the
  // arguments tests the other side's preference.
  for (const ASN1ValuePtr& audio : preferred.FindCommonAudioCapabilities(other)) {
    const uint32_t frames = GetFrameCount(audio);
    formats.push_back(
        Format("%s/%lu", GetDataTypeName(CreateDataTypeForCapability(audio, frames)), frames));
  }
  return formats;
}

class Capabilities : public testing::Test, public CoreServices {
 protected:
  Capabilities() { LoadBuiltInASN1Modules(); }
};

TEST_F(Capabilities, ANewerPeersSetIsMatchedInEitherOrderWithTheSmallerFrameCount) {
  const H245MessageEvent message(DecodePer(kH245Module, "MultimediaSystemControlMessage",
                                           Recorded("slow.05.terminalCapabilitySet").octets));
  const H245CapabilitySet remote(nullptr, message.GetBody()["capabilityTable"].Clone(),
                                 message.GetBody()["capabilityDescriptors"].Clone());
  // We offer 30 frames of u-law and the match has 20, the peer's smaller count. For A-law our own
  // 10 is kept. G.723.1 has no match in the peer's set and drops out.
  const H245CapabilitySet local = SetOf({Codec(kG7231, 1), Codec(kULaw, 30), Codec(kALaw, 10)});
  EXPECT_THAT(Common(local, remote), ElementsAre("G.711 u-law 64k/20", "G.711 A-law 64k/10"));
  EXPECT_THAT(Common(remote, local), ElementsAre("G.711 A-law 64k/10", "G.711 u-law 64k/20"));
}

TEST_F(Capabilities, OnlyListedFormatsThatCanBeReceivedMatchAndEachOnce) {
  ASN1Builder set(kH245Module, "TerminalCapabilitySet");
  const auto add = [&set](uint32_t number, std::string_view kind, ASN1ValuePtr audio) {
    const ASN1Slot entry = set["capabilityTable"].Append();
    entry["capabilityTableEntryNumber"] = number;
    entry["capability"][kind] = std::move(audio);
  };
  // Entry 1 can only be transmitted by the peer, and entry 2 is receivable but appears in no
  // descriptor, so neither may match.
  add(1, "transmitAudioCapability", CreateAudioCapability("g711Alaw64k", 20));
  add(2, "receiveAudioCapability", CreateAudioCapability("g711Ulaw64k", 20));
  add(3, "receiveAudioCapability", CreateG7231AudioCapability(4, true));
  add(4, "receiveAndTransmitAudioCapability", CreateG7231AudioCapability(2, false));
  for (const uint32_t number : {0, 1}) {
    // Both descriptors list the same entries, yet a format may be reported only once. Number 9 has
    // no entry in the table and must be passed over.
    set["capabilityDescriptors"].Append() =
        CreateCapabilityDescriptor(number, std::array{1U, 3U, 4U, 9U});
  }
  const H245CapabilitySet remote(nullptr, set.View()["capabilityTable"].Clone(),
                                 set.View()["capabilityDescriptors"].Clone());
  const H245CapabilitySet local = SetOf({Codec(kALaw, 20), Codec(kULaw, 20), Codec(kG7231, 3)});
  // The count 2 is the smaller of our 3 and the 4th entry's 2. A match with entry 3 would have
  // given 3, the smaller of 3 and 4.
  EXPECT_THAT(Common(local, remote), ElementsAre("G.723.1/2"));
  EXPECT_THAT(Common(remote, local), ElementsAre("G.723.1/2"));

  // A set without a table or descriptors has nothing in common with another, whichever side it is
  // on.
  const H245CapabilitySet empty(nullptr, nullptr, nullptr);
  EXPECT_THAT(Common(local, empty), IsEmpty());
  EXPECT_THAT(Common(empty, local), IsEmpty());
}

TEST_F(Capabilities, OurTableHasEachFormatOnceUnderDenseNumbers) {
  // Five codecs give three entries. GSM gets none and uses up no number, and the second A-law is
  // dropped, so entry 1 keeps the first one's 20 frames. G.723.1 with and without silence
  // suppression counts as two formats, numbers 2 and 3.
  const H245CapabilitySet set = SetOf({Codec(kALaw, 20), Codec(kGsm, 1), Codec(kALaw, 30),
                                       Codec(kG7231, 1), Codec(kG7231, 1, true)});
  EXPECT_EQ(set.GetCapabilityTable().GetElements().size(), 3);
  EXPECT_EQ(GetFrameCount(set.GetCapability(1).GetSelected()), 20);
  EXPECT_TRUE(set.GetCapability(3).GetSelected()["g7231"]["silenceSuppression"].IsTrue());
  EXPECT_EQ(set.FindDescriptorNumber(3), 6);
  EXPECT_FALSE(set.FindDescriptorNumber(4));
}

TEST_F(Capabilities, WithoutAUsableCodecThereIsNoTable) {
  const H245CapabilitySet set = SetOf({Codec(kGsm, 1)});
  // The table is absent rather than empty, but the descriptors must still be there in a form that
  // can be encoded.
  EXPECT_FALSE(set.GetCapabilityTable());
  EXPECT_TRUE(EncodePer(set.GetCapabilityDescriptors()));

  StartLogging();
  {
    // The inner block ends the log stream's life before logText is read.
    LogStream log = Log(LogLevel::kInfo, "H.323");
    set.Print(log, "Sent:");
  }
  EXPECT_THAT(logText,
              testing::HasSubstr("Sent:\nCapability Table: <absent>\nCapability Descriptors:\n  "));
}

TEST_F(Capabilities, TheEnabledCodecsAreOfferedAndFound) {
  // The engine must be running here because this test uses the real codec list instead of codecs
  // made by Codec.
  const RunningEngine engine;
  const ASN1ValuePtr aLaw = CreateAudioDataType("g711Alaw64k", 20);
  const CodecInfo* codec = FindCodecForDataType(aLaw, kCodecPlayback);
  ASSERT_TRUE(codec);
  EXPECT_EQ(codec->encodingName, "PCMA");
  EXPECT_FALSE(FindCodecForDataType(CreateG7231DataType(1, false), kCodecPlayback));
  EXPECT_EQ(BuildTerminalCapabilitySet().GetCapabilityTable().GetElements().size(), 2);

  // Disabling a codec must affect both the lookup and the offer, so the table shrinks from two
  // entries to one.
  GetCodecList().FindByName(codec->name)->SetEnabled(false);
  EXPECT_FALSE(FindCodecForDataType(aLaw, kCodecPlayback));
  EXPECT_EQ(BuildTerminalCapabilitySet().GetCapabilityTable().GetElements().size(), 1);
}

TEST_F(Capabilities, FormatsOfLaterVersionsHaveANameAndNothingElse) {
  const ASN1ValuePtr gsm = DecodePer(kH245Module, "AudioCapability", Bytes{0x83, 3, 0, 32, 0});
  ASN1Builder dataType(kH245Module, "DataType");
  // No alternative of the data type has been chosen yet, and naming it must still give a text.
  EXPECT_EQ(GetDataTypeName(dataType.View()), "<unknown data type>");
  dataType["audioData"] = gsm;
  EXPECT_EQ(GetDataTypeName(dataType.View()), "GSM (full rate)");
  // GSM does not even equal itself here, so it cannot be taken for a common format. Setting a
  // frame count or making a data type from it fails as well.
  EXPECT_FALSE(AudioCapabilitiesEqual(gsm, gsm));
  EXPECT_FALSE(SetFrameCount(*gsm, 1));
  EXPECT_FALSE(CreateDataTypeForCapability(gsm, 1));
  dataType["audioData"] = DecodePer(kH245Module, "AudioCapability", Bytes{0x90, 1, 0});
  // An alternative without a known name is shown by its number.
  EXPECT_EQ(GetDataTypeName(dataType.View()), "<unknown data type 30>");
}

TEST_F(Capabilities, NumbersOutsideTheirRangesAreRefused) {
  const ASN1ValuePtr audio = CreateAudioCapability("g729", 2);
  // Both values lie just outside the range of 1 to 256 frames. The next check shows that a refused
  // change leaves the old count of 2 in place.
  EXPECT_FALSE(SetFrameCount(*audio, 0) || SetFrameCount(*audio, 257));
  EXPECT_EQ(GetFrameCount(audio), 2);
  // Entry numbers run from 1 to 65535, so the values on either side of that range give no entry.
  EXPECT_FALSE(CreateCapabilityTableEntry(0, CreateReceiveAudioCapability("g729", 2)));
  EXPECT_FALSE(CreateCapabilityTableEntry(65536, CreateReceiveAudioCapability("g729", 2)));
}

}  // namespace
}  // namespace velafon::test
