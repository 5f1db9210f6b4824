#pragma once

#include <vector>

#include "media/audio_device_base.h"
#include "platform/sound_ring.h"

namespace velafon {

/// What the two DirectSound devices share: a ring of `kFramesInFlight` frames that signals at the
/// end of each, and how far the device thread has followed the hardware round it.
class CSoundDevice : public CAudioDeviceBase {
 protected:
  struct Region {
    size_t offset;
    size_t length;
  };

  CSoundDevice(SoundDirection direction, std::string name);

  SoundRing& GetRing() { return ring_; }

  /// The whole frames that the cursor has passed since the last call; two regions when they wrap.
  std::vector<Region> TakePassedRegions();

 private:
  static constexpr size_t kRingSize = kFramesInFlight * kFrameSize;

  /// The last byte of each frame, where the ring signals.
  static std::vector<size_t> GetFrameEnds();

  void OpenHardware(const std::string& name, SoundStreamSlot::OpenedHandler opened) override;
  void CloseHardware() override { ring_.Stop(); }

  SoundRing ring_;
  size_t ringOffset_ = 0;
};

}  // namespace velafon
