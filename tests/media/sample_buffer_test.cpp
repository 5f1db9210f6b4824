/*
 * Checks the PCM buffer that the audio stages pass around, and the DTMF tones that are built in
 * it. BufferOf and SamplesOf translate between samples and octets, as lengths in the buffer count
 * octets. The last test lets an external decoder judge the tones.
 */
#include "media/sample_buffer.h"

#include <gmock/gmock.h>

#include "media/dtmf_tone.h"
#include "tests/sound/tones.h"
#include "tests/support/peer_program.h"

namespace velafon::test {
namespace {

using testing::Each;
using testing::ElementsAre;

CSampleBuffer BufferOf(const Samples& samples) {
  return CSampleBuffer(ToPcm(samples));
}

Samples SamplesOf(const CSampleBuffer& buffer) {
  return FromPcm(buffer.GetData());
}

TEST(SampleBuffer, CopiesShareTheBlockUntilTheLengthChanges) {
  CSampleBuffer buffer = BufferOf({1, 2});
  const CSampleBuffer copy = buffer;
  EXPECT_EQ(copy.GetData().data(), buffer.GetData().data());

  // Appending a buffer to itself gives 1, 2, 1, 2. Splitting off 6 octets takes three samples, and
  // the second split fills the missing two with zeros.
  buffer.Append(buffer);
  EXPECT_THAT(SamplesOf(buffer.Split(6)), ElementsAre(1, 2, 1));
  EXPECT_THAT(SamplesOf(buffer.Split(6)), ElementsAre(2, 0, 0));
  EXPECT_TRUE(buffer.IsEmpty());
  EXPECT_THAT(SamplesOf(copy), ElementsAre(1, 2));
}

TEST(SampleBuffer, PeakLooksAtEveryFourthSampleAndSilenceAtAll) {
  // Samples 0 and 4 are looked at. The magnitude 32768 does not fit into 16 bits, so the peak is
  // unsigned.
  EXPECT_EQ(BufferOf({5, 9, 9, 9, -32768}).GetPeak(), 32768U);
  EXPECT_EQ(BufferOf({0, 9}).GetPeak(), 0U);
  EXPECT_FALSE(BufferOf({0, 256}).IsSilent());
  // A single octet is not a whole sample and counts as none.
  for (const CSampleBuffer& noSamples : {CSampleBuffer(), CSampleBuffer(Bytes{0x7F})}) {
    EXPECT_EQ(noSamples.GetPeak(), 0U);
    EXPECT_TRUE(noSamples.IsSilent());
  }
}

TEST(SampleBuffer, MixingClipsOrAverages) {
  const CSampleBuffer other = BufferOf({10000, -10000, 0});
  CSampleBuffer sum = BufferOf({30000, -30000, -3, 7});
  sum.Mix(other, false);
  // The last sample lies beyond the other buffer and stays as it is.
  EXPECT_THAT(SamplesOf(sum), ElementsAre(32767, -32768, -3, 7));
  CSampleBuffer mean = BufferOf({30000, -30000, -3});
  mean.Mix(other, true);
  // -3 and 0 average to -2, as halving rounds down.
  EXPECT_THAT(SamplesOf(mean), ElementsAre(20000, -20000, -2));
}

TEST(DTMFTone, IsATenthOfASecondOfToneAndAPause) {
  // An unknown key gives 500 Hz: 800 samples of tone and 400 of pause. A lower-case letter gives
  // only silence of the same length.
  const Samples tone = SamplesOf(GenerateDTMFTone('Z'));
  ASSERT_EQ(tone.size(), 1200U);
  EXPECT_EQ(tone[0], 0);
  EXPECT_EQ(std::ranges::max(tone), 32000);
  EXPECT_TRUE(ContainsTones(tone, {500}, std::chrono::milliseconds(100)));
  EXPECT_THAT(SampleView(tone).subspan(800), Each(0));
  EXPECT_EQ(SamplesOf(GenerateDTMFTone('a')), Samples(1200));
}

TEST(DTMFTone, MultimonRecognisesEveryKey) {
  CSampleBuffer tones;
  std::string expected;
  for (const char key : std::string_view("123A456B789C*0#D")) {
    tones.Append(GenerateDTMFTone(key));
    expected += std::string("DTMF: ") + key + '\n';
  }
  // The decoder takes raw input at 22050 Hz, so the 8000 Hz tones are converted. Half volume
  // leaves room for overshoot in resampling.
  const std::string resampled = OutputOf(
      {"sox", "-v", "0.5", "-t", "s16", "-r", "8000", "-", "-t", "s16", "-r", "22050", "-"},
      {.input = std::string(AsText(tones.GetData()))});
  EXPECT_EQ(OutputOf({"multimon-ng", "-q", "-a", "DTMF", "-t", "raw", "-"}, {.input = resampled}),
            expected);
}

}  // namespace
}  // namespace velafon::test
