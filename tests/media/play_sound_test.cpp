/*
 * Plays WAV data made by sox and checks what reaches the device, either by tone in a SoundRoom or
 * sample by sample on hand-clocked hardware. Devices are opened and closed away from the calling
 * thread, so the tests wait for a state and do not expect it at once. SlowSound holds such an open
 * for as long as a test needs, which shows what replacing and stopping do meanwhile.
 */
#include "platform/play_sound.h"

#include <atomic>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sound_stream_slot.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/sound/sound_room.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

// Returns the bytes of a sine wave file at half volume.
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
  // The sound lasts 90 seconds, so it cannot end by itself while the room is listening.
  ASSERT_TRUE(PlaySound(AsBytes(MakeWav("11025", "8", "1", "90", "440"))));
  EXPECT_TRUE(room.Hears(440));
  ASSERT_TRUE(PlaySound(AsBytes(MakeWav("16000", "16", "2", "90", "710"))));
  // Data that cannot be played is refused before it disturbs the current sound: 710 Hz is still
  // heard afterwards.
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
  // 0.05 seconds at 8000 Hz are 400 samples. The other 7600 are zeros, so the device must get
  // silence after the end.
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
  // The device closes by itself once the sound is over, before StopSound is called.
  EXPECT_TRUE(WaitUntil(std::not_fn(isOpen)));
  StopSound();
  // The volume outlives this test, so it is put back for those that follow in the same process.
  SetPlaybackVolume(kFullVolume);
}

// A sound system that allows one open per device (ALSA's hardware devices) still gives the call its
// sound after the ring is stopped to answer it, however slowly the ring's device closes.
TEST(PlaySound, TheRingHasLetItsDeviceGoBeforeTheAnsweredCallOpensIt) {
  HandClockedSound hardware;
  const auto isOpen = [&] { return hardware.GetOpenDevice(SoundDirection::kPlayback).has_value(); };
  ASSERT_TRUE(PlaySound(AsBytes(MakeWav("8000", "16", "1", "0.05", "440"))));
  ASSERT_TRUE(WaitUntil(isOpen));

  // From here a close hangs until ReleaseCloses. StopSound has to return all the same, or the test
  // would never get that far.
  hardware.HoldCloses();
  StopSound();
  ASSERT_TRUE(hardware.AwaitHeldClose());
  WaveFormat format;
  format.SetPCMFormat(1, 8000, 16);
  // Declared before the slot, because the slot's callback refers to it and must not outlive it.
  std::atomic<int> calls = 0;
  SoundStreamSlot call;
  // Asked for while the old device is still closing. Open returns before that close is done, since
  // only the next statement releases it.
  call.Open(
      SoundDirection::kPlayback, "", format, [&](std::span<uint8_t>) { ++calls; }, [](bool) {});
  hardware.ReleaseCloses();

  EXPECT_EQ(hardware.GetOpenDevice(SoundDirection::kPlayback), "");
  // In the worker's order, which is what makes the rule hold whatever the timing.
  EXPECT_EQ(hardware.GetClosingThread(), hardware.GetOpeningThread());
  hardware.Play(80);
  EXPECT_EQ(calls, 1);
  call.Close();
  EXPECT_FALSE(isOpen());
}

/// Takes until the test says so to open a device, and then fails.
struct SlowSound final : SoundSystem {
  SlowSound() { SetSoundSystem(this); }
  // Stopping a sound does not wait for its open to return.
  ~SlowSound() override {
    EXPECT_TRUE(WaitUntil([this] { return opening == 0; }));
    SetSoundSystem(nullptr);
  }

  std::vector<std::string> GetDeviceNames(SoundDirection) override { return {}; }
  std::unique_ptr<SoundStream> Open(SoundDirection, const std::string&, const WaveFormat& format,
                                    SoundCallback) override {
    ++opening;
    // Counted before lastRate is set, so a test that has seen the rate can rely on the count.
    ++opened;
    lastRate = format.nSamplesPerSec;
    ready.wait();
    // The last use of a member: at zero the destructor may go on.
    --opening;
    return nullptr;
  }

  std::latch ready{1};
  std::atomic<int> opening = 0;
  std::atomic<int> opened = 0;
  std::atomic<uint32_t> lastRate = 0;
};

TEST(PlaySound, SoundsReplacedWhileTheDeviceOpensAreSkipped) {
  const std::string click = MakeWav("8000", "16", "1", "0.05", "440");
  const std::string last = MakeWav("16000", "16", "1", "0.05", "440");
  SlowSound hardware;
  PlaySound(AsBytes(click));
  // The worker must be inside Open before more sounds arrive, or the first could be skipped as
  // well.
  EXPECT_TRUE(WaitUntil([&] { return hardware.opened == 1; }));
  for (int i = 0; i < 20; ++i) {
    PlaySound(AsBytes(click));
  }
  // The different rate tells this sound from the clicks. Of 22 sounds only the first and this one
  // reach Open.
  PlaySound(AsBytes(last));
  hardware.ready.count_down();
  EXPECT_TRUE(WaitUntil([&] { return hardware.lastRate == 16000; }));
  StopSound();
  EXPECT_EQ(hardware.opened, 2);
}

TEST(PlaySound, StoppingDoesNotWaitForADeviceThatIsOpening) {
  SlowSound hardware;
  PlaySound(AsBytes(MakeWav("8000", "16", "1", "0.05", "440")));
  ASSERT_TRUE(WaitUntil([&] { return hardware.opened == 1; }));
  std::atomic<bool> stopped = false;
  std::atomic<bool> releasedBeforeStopped = false;
  std::jthread server([&] {
    // If StopSound did wait for the open, this wait would run out and release the device anyway,
    // so the test would fail and not hang.
    releasedBeforeStopped = !WaitUntil([&] { return stopped.load(); });
    hardware.ready.count_down();
  });
  StopSound();
  stopped = true;
  server.join();
  EXPECT_FALSE(releasedBeforeStopped);
}

}  // namespace
}  // namespace velafon::test
