#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/sound_system.h"
#include "tests/sound/tones.h"

namespace velafon::test {

/// Takes the place of the host's sound system while it lives. Its devices move sound only when the
/// test says so, which makes every sample predictable.
class HandClockedSound final : public SoundSystem {
 public:
  HandClockedSound() { SetSoundSystem(this); }
  ~HandClockedSound() override {
    ReleaseOpens();
    ReleaseCloses();
    ReleaseListings();
    SetSoundSystem(nullptr);
  }

  /// At first there are "First" and "Second" in each direction. With none, opening fails.
  void SetDeviceNames(SoundDirection direction, std::vector<std::string> names);

  /// The name under which the device was opened, empty for the default; none while it is closed.
  /// Waits for the closes that were handed over.
  std::optional<std::string> GetOpenDevice(SoundDirection direction);
  /// The threads on which a device was last opened and closed.
  std::thread::id GetOpeningThread();
  std::thread::id GetClosingThread();

  /// Makes opening wait, as a sound server does that is slow or stopped, until `ReleaseOpens`.
  void HoldOpens() { Hold(opens_, true); }
  void ReleaseOpens() { Hold(opens_, false); }
  /// Waits until an open is held.
  bool AwaitHeldOpen() { return AwaitHeld(opens_); }
  /// The same for closing, and for the naming of the devices.
  void HoldCloses() { Hold(closes_, true); }
  void ReleaseCloses() { Hold(closes_, false); }
  bool AwaitHeldClose() { return AwaitHeld(closes_); }
  void HoldListings() { Hold(listings_, true); }
  void ReleaseListings() { Hold(listings_, false); }
  bool AwaitHeldListing() { return AwaitHeld(listings_); }

  /// Lets the microphone hear these samples, once the devices asked for are open.
  void Record(SampleView samples);
  /// Lets the speaker play that many samples, and gives them.
  Samples Play(size_t count);

  std::vector<std::string> GetDeviceNames(SoundDirection direction) override;
  std::unique_ptr<SoundStream> Open(SoundDirection direction, const std::string& name,
                                    const WaveFormat& format, SoundCallback callback) override;

 private:
  class Stream;

  struct Side {
    std::vector<std::string> names = {"First", "Second"};
    std::optional<std::string> openName;
    SoundCallback callback;
  };

  /// A step that the test can make wait.
  struct Step {
    bool holding = false;
    bool held = false;  ///< While one waits.
  };

  void Hold(Step& step, bool holding);
  bool AwaitHeld(Step& step);
  void WaitWhileHeld(std::unique_lock<std::mutex>& lock, Step& step);
  void Transfer(SoundDirection direction, Bytes& pcm);

  std::mutex mutex_;
  std::condition_variable stepChanged_;
  std::map<SoundDirection, Side> sides_;
  Step opens_;
  Step closes_;
  Step listings_;
  std::thread::id openingThread_;
  std::thread::id closingThread_;
};

}  // namespace velafon::test
