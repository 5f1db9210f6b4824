/*
 * Holds the device listings back by hand and checks that the loop still fires its timers
 * meanwhile. A listing that is still wanted brings the names of both directions through the loop
 * once released, and one dropped while held must not call back. The hold has to come before the
 * listings are made, or they could finish at once.
 */
#include <gmock/gmock.h>

#include "platform/sound_system.h"
#include "platform/sound_worker.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A sound server that is slow or stopped holds up the naming of its devices, never the loop.
TEST(SoundDeviceNames, ComeToTheLoopWhichGoesOnMeanwhile) {
  HandClockedSound hardware;
  ManualLoop loop;
  hardware.SetDeviceNames(SoundDirection::kCapture, {});
  hardware.HoldListings();
  std::optional<SoundDeviceNames> named;
  const SoundDeviceListing listing([&named](SoundDeviceNames names) { named = std::move(names); });
  std::optional<SoundDeviceListing> dropped;
  dropped.emplace([](const SoundDeviceNames& /*names*/) { ADD_FAILURE() << "It was dropped"; });
  // Without this wait the timer could fire before a listing had even begun, and the test would
  // prove nothing.
  ASSERT_TRUE(hardware.AwaitHeldListing());
  bool fired = false;
  loop.SetTimer(20, [&fired] { fired = true; });
  loop.Advance(20);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(named);

  dropped.reset();
  hardware.ReleaseListings();
  ASSERT_TRUE(loop.RunUntil([&named] { return named.has_value(); }));
  EXPECT_THAT(named->capture, IsEmpty());
  EXPECT_THAT(named->playback, ElementsAre("First", "Second"));
  // Gives a late call of the dropped callback the chance to show up while the test still runs.
  AwaitSoundWorker();
  loop.Settle();
}

}  // namespace
}  // namespace velafon::test
