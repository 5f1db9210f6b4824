/*
 * Follows the hardware cursor round a ring of whole frames. The ring is told to signal at each
 * frame's last byte, and TakePassedRegions then gives out the frames completed since its previous
 * call, moving ringOffset_ on as it does.
 */
#include "media/sound_device.h"

#include <utility>

namespace velafon {

CSoundDevice::CSoundDevice(SoundDirection direction, std::string name)
    : CAudioDeviceBase(direction, std::move(name)),
      ring_(direction, kRingSize, GetFrameEnds(), GetEvent()) {}

std::vector<size_t> CSoundDevice::GetFrameEnds() {
  std::vector<size_t> ends;
  for (size_t end = kFrameSize; end <= kRingSize; end += kFrameSize) {
    ends.push_back(end - 1);
  }
  return ends;
}

std::vector<CSoundDevice::Region> CSoundDevice::TakePassedRegions() {
  // Rounded down, so the frame that the cursor is still in waits for a later call.
  const size_t end = ring_.GetCursor() / kFrameSize * kFrameSize;
  size_t begin = std::exchange(ringOffset_, end);
  std::vector<Region> regions;
  // The cursor has wrapped. In a ring of 4 frames, going from frame 3 to frame 1 gives frame 3 and
  // then frame 0; stopping at frame 0 gives frame 3 alone.
  if (end < begin) {
    regions.push_back({begin, kRingSize - begin});
    begin = 0;
  }
  if (begin < end) {
    regions.push_back({begin, end - begin});
  }
  return regions;
}

void CSoundDevice::OpenHardware(const std::string& name, SoundStreamSlot::OpenedHandler opened) {
  ringOffset_ = 0;
  ring_.Start(name, GetEngineFormat(), std::move(opened));
}

}  // namespace velafon
