#pragma once

#include "media/sound_device.h"

namespace velafon {

/// The microphone on the ring buffer: delivers the frames that the cursor has left behind.
class CSoundInDevice final : public CSoundDevice {
 public:
  /// A name that no device has selects the system's default device.
  explicit CSoundInDevice(std::string name)
      : CSoundDevice(SoundDirection::kCapture, std::move(name)) {}
  ~CSoundInDevice() override { Close(); }

  using CSoundDevice::CreateStream;
  Ref<IAudioStream> CreateStream(IRTPPayloadSink& sink) override;

 private:
  void Process() override;
  void Deliver(CSampleBuffer chunk);
};

}  // namespace velafon
