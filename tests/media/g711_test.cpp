/*
 * Compares the G.711 codecs with sox over their whole input range and pins a few values by hand.
 * Convert sends octets through the engine's own converter, Sox sends the same octets through the
 * external program, and the tests expect equal bytes. The last test covers a format tag without a
 * codec.
 */
#include "media/g711.h"

#include <numeric>

#include <gmock/gmock.h>

#include "media/audio_format_converter.h"
#include "tests/sound/tones.h"
#include "tests/support/peer_program.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

Bytes Convert(const WaveFormat& from, const WaveFormat& to, ByteView input) {
  return ToBytes(CAudioFormatConverter(from, to).Convert(CSampleBuffer(input)).GetData());
}

// Raw streams have no header, so type and rate are given as arguments. -D turns off dither, whose
// random noise would make the bytes differ from run to run.
Bytes Sox(const char* from, const char* to, ByteView input) {
  return ToBytes(AsBytes(OutputOf({"sox", "-D", "-t", from, "-r", "8000", "-", "-t", to, "-"},
                                  {.input = std::string(AsText(input))})));
}

// usedBits masks off the low bits a law ignores: 15 & ~7 is 8 for A-law and 15 & ~3 is 12 for
// u-law. Negative samples go down too, so -1 becomes -8 or -4.
struct Law {
  uint16_t tag;
  const char* soxType;
  int usedBits;
};
constexpr Law kLaws[] = {{kWaveFormatALaw, "al", ~7}, {kWaveFormatULaw, "ul", ~3}};

TEST(G711, DecodesEveryOctetAsSoxDoes) {
  Bytes octets(256);
  std::iota(octets.begin(), octets.end(), 0);
  for (const Law& law : kLaws) {
    EXPECT_EQ(Convert(SuggestFormat(law.tag), GetEngineFormat(), octets),
              Sox(law.soxType, "s16", octets))
        << law.soxType;
  }
}

// Sox rounds away the bits that a law does not use, where we cut them off; so it gets them cut.
TEST(G711, EncodesEverySampleAsSoxDoes) {
  // All 65536 values of a 16-bit sample, from -32768 up to 32767.
  Samples samples(0x10000);
  std::iota(samples.begin(), samples.end(), -32768);
  for (const Law& law : kLaws) {
    Samples cut = samples;
    for (int16_t& sample : cut) {
      sample = static_cast<int16_t>(sample & law.usedBits);
    }
    EXPECT_EQ(Convert(GetEngineFormat(), SuggestFormat(law.tag), ToPcm(samples)),
              Sox("s16", law.soxType, ToPcm(cut)))
        << law.soxType;
  }
}

TEST(G711, EncodesZeroAndTheExtremesAndIgnoresAnOddByte) {
  // -32768 has no positive counterpart in 16 bits, so it is the value a careless negation would
  // break. The ninth octet is half a sample and must add no output.
  Bytes pcm = ToPcm(Samples{0, -1, 32767, -32768});
  pcm.push_back(0x11);
  EXPECT_THAT(ToBytes(CG711ALawCodec().Encode(pcm).GetData()), ElementsAre(0xD5, 0x55, 0xAA, 0x2A));
  EXPECT_THAT(ToBytes(CG711ULawCodec().Encode(pcm).GetData()), ElementsAre(0xFF, 0x7E, 0x80, 0x00));
}

TEST(AudioFormatConverter, GivesNothingForAFormatWithoutACodec) {
  constexpr uint16_t kGsm = 49;
  EXPECT_FALSE(IsFormatTagSupported(kGsm));
  EXPECT_FALSE(IsFormatTagSupported(kWaveFormatPCM));
  // The converter answers with an empty buffer, so a caller must be ready for no data.
  EXPECT_THAT(Convert(SuggestFormat(kGsm), GetEngineFormat(), Bytes(33)), testing::IsEmpty());
}

}  // namespace
}  // namespace velafon::test
