#include "app/start_up_sound_devices.h"

#include <utility>

namespace velafon {

StartUpSoundDevices::StartUpSoundDevices(Ready ready, Late late)
    : ready_(std::move(ready)),
      late_(std::move(late)),
      patience_(MessageLoop::Current().SetTimer(kPatienceMs, [this] { OnPatienceEnded(); })),
      listing_([this](const SoundDeviceNames& names) { OnNamed(names); }) {}

StartUpSoundDevices::~StartUpSoundDevices() {
  MessageLoop::Current().KillTimer(patience_);
}

void StartUpSoundDevices::OnNamed(const SoundDeviceNames& names) {
  if (ready_) {
    MessageLoop::Current().KillTimer(patience_);
    std::exchange(ready_, nullptr)(names);
  } else if (late_) {
    late_(names);
  }
}

void StartUpSoundDevices::OnPatienceEnded() {
  if (ready_) {
    std::exchange(ready_, nullptr)(std::nullopt);
  }
}

}  // namespace velafon
