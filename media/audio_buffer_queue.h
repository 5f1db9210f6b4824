#pragma once

#include <deque>
#include <optional>

#include "media/audio_device_base.h"
#include "platform/wave_queue.h"

namespace velafon {

/// What the two wave devices share: the frames that are with the hardware, oldest first. While the
/// device is started only its thread touches them.
class CAudioBufferQueue : public CAudioDeviceBase {
 protected:
  CAudioBufferQueue(SoundDirection direction, std::string name)
      : CAudioDeviceBase(direction, std::move(name)), hardware_(direction, GetEvent()) {}

  /// Gives the hardware a frame to play or to record into.
  void QueueBuffer(CSampleBuffer frame);

  /// The oldest frame if the hardware is done with it.
  std::optional<CSampleBuffer> PopBuffer();

 private:
  struct CAudioBuffer {
    CSampleBuffer samples;
    WaveHeader header;
  };

  void OpenHardware(const std::string& name, SoundStreamSlot::OpenedHandler opened) override;
  void CloseHardware() override;

  std::deque<CAudioBuffer> buffers_;
  WaveQueue hardware_;
};

}  // namespace velafon
