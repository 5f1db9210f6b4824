#include "app/start_up_sound_devices.h"

#include <gmock/gmock.h>

#include "platform/sound_worker.h"
#include "tests/sound/hand_clocked_sound.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Told {
  int ready = 0;
  std::optional<SoundDeviceNames> names;
  std::vector<SoundDeviceNames> late;
};

class StartUpSound : public testing::Test {
 protected:
  void Ask() {
    devices.emplace(
        [this](const std::optional<SoundDeviceNames>& names) {
          ++told.ready;
          told.names = names;
        },
        [this](const SoundDeviceNames& names) { told.late.push_back(names); });
  }

  HandClockedSound hardware;
  ManualLoop loop;
  Told told;
  std::optional<StartUpSoundDevices> devices;
};

TEST_F(StartUpSound, NamesThatComeInTimeAreAllThereIs) {
  Ask();
  ASSERT_TRUE(loop.RunUntil([this] { return told.ready == 1; }));
  ASSERT_TRUE(told.names);
  EXPECT_THAT(told.names->capture, ElementsAre("First", "Second"));
  loop.Advance(StartUpSoundDevices::kPatienceMs);
  EXPECT_EQ(told.ready, 1);
  EXPECT_THAT(told.late, IsEmpty());
}

// A stopped sound server holds up the start only for a few seconds. What it names afterwards is
// still told, for the checks that the start would have made.
TEST_F(StartUpSound, TheStartGoesOnWithoutNamesThatDoNotCome) {
  hardware.SetDeviceNames(SoundDirection::kCapture, {});
  hardware.HoldListings();
  Ask();
  ASSERT_TRUE(hardware.AwaitHeldListing());
  loop.Advance(StartUpSoundDevices::kPatienceMs - 1);
  EXPECT_EQ(told.ready, 0);
  loop.Advance(1);
  EXPECT_EQ(told.ready, 1);
  EXPECT_FALSE(told.names);

  hardware.ReleaseListings();
  ASSERT_TRUE(loop.RunUntil([this] { return !told.late.empty(); }));
  EXPECT_THAT(told.late.at(0).capture, IsEmpty());
  EXPECT_THAT(told.late.at(0).playback, ElementsAre("First", "Second"));
  EXPECT_EQ(told.ready, 1);
}

// The names are not wanted once the start is over.
TEST_F(StartUpSound, NothingIsToldOnceItIsGone) {
  hardware.HoldListings();
  Ask();
  ASSERT_TRUE(hardware.AwaitHeldListing());
  devices.reset();
  hardware.ReleaseListings();
  AwaitSoundWorker();
  loop.Advance(StartUpSoundDevices::kPatienceMs);
  loop.Settle();
  EXPECT_EQ(told.ready, 0);
  EXPECT_THAT(told.late, IsEmpty());
}

}  // namespace
}  // namespace velafon::test
