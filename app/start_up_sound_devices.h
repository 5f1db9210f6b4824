#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/message_loop.h"
#include "platform/sound_system.h"

namespace velafon {

/// The names of the host's sound devices for the start. A stopped sound server would hold the
/// start up for good, so they are awaited for a few seconds only; after that the phone starts
/// without them, and its calls are silent until the devices come.
class StartUpSoundDevices {
 public:
  /// Plenty for a sound server that is only slow to answer.
  static constexpr uint32_t kPatienceMs = 3000;

  /// With the names, or without them once patience ends. Told once, on the current loop.
  using Ready = std::function<void(const std::optional<SoundDeviceNames>& names)>;
  /// The names that come after the start went on without them.
  using Late = std::function<void(const SoundDeviceNames& names)>;

  StartUpSoundDevices(Ready ready, Late late);
  ~StartUpSoundDevices();
  StartUpSoundDevices(const StartUpSoundDevices&) = delete;
  StartUpSoundDevices& operator=(const StartUpSoundDevices&) = delete;

 private:
  void OnNamed(const SoundDeviceNames& names);
  void OnPatienceEnded();

  Ready ready_;
  Late late_;
  MessageLoop::TimerId patience_ = MessageLoop::kNoTimer;
  SoundDeviceListing listing_;
};

}  // namespace velafon
