#include "platform/play_sound.h"

#include <gtest/gtest.h>

#include "tests/sound/hand_clocked_sound.h"
#include "tests/sound/sound_room.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

std::string MakeWav(const char* rate, const char* bits, const char* channels, const char* seconds,
                    const char* hz) {
  const std::string path = NewScratchPath("sound.wav");
  OutputOf({"sox", "-r", rate, "-n", "-b", bits, "-c", channels, path, "synth", seconds, "sine", hz,
            "vol", "0.5"});
  return ReadTestFile(path);
}

TEST(PlaySound, EachSoundReplacesTheLastUntilStopped) {
  SoundRoom room;
  room.UseInThisProcess();
  ASSERT_TRUE(PlaySound(AsBytes(MakeWav("11025", "8", "1", "90", "440"))));
  EXPECT_TRUE(room.Hears(440));
  ASSERT_TRUE(PlaySound(AsBytes(MakeWav("16000", "16", "2", "90", "710"))));
  EXPECT_FALSE(PlaySound(AsBytes("RIFF, but no more")));
  EXPECT_FALSE(PlaySound({}));
  EXPECT_TRUE(room.Hears(710));
  StopSound();
  EXPECT_TRUE(room.HearsSilence());
}

TEST(PlaySound, PlaysTheWholeSoundAtTheSetVolumeAndLetsTheDeviceGo) {
  constexpr size_t kHeaderSize = 44;
  const std::string wav = MakeWav("8000", "16", "1", "0.05", "440");
  Samples expected = FromPcm(AsBytes(wav).subspan(kHeaderSize));
  expected.resize(8000);
  for (int16_t& sample : expected) {
    sample /= 3;
  }

  HandClockedSound hardware;
  const auto isOpen = [&] { return hardware.GetOpenDevice(SoundDirection::kPlayback).has_value(); };
  SetPlaybackVolume(kFullVolume / 3);
  ASSERT_TRUE(PlaySound(AsBytes(wav)));
  EXPECT_TRUE(WaitUntil(isOpen));
  EXPECT_EQ(hardware.Play(expected.size()), expected);
  EXPECT_TRUE(WaitUntil(std::not_fn(isOpen)));
  StopSound();
  SetPlaybackVolume(kFullVolume);
}

}  // namespace
}  // namespace velafon::test
