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
  void HoldOpens();
  void ReleaseOpens();
  /// Waits until an open is held.
  bool AwaitHeldOpen();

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

  void Transfer(SoundDirection direction, Bytes& pcm);

  std::mutex mutex_;
  std::condition_variable openChanged_;
  std::map<SoundDirection, Side> sides_;
  bool holdOpens_ = false;
  bool openHeld_ = false;
  std::thread::id openingThread_;
  std::thread::id closingThread_;
};

}  // namespace velafon::test
