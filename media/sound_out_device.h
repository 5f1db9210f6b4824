#pragma once

#include "media/sound_device.h"

namespace velafon {

/// The speaker on the ring buffer: refills the frames that the play cursor has left behind.
class CSoundOutDevice final : public CSoundDevice {
 public:
  /// A name that no device has selects the system's default device.
  explicit CSoundOutDevice(std::string name)
      : CSoundDevice(SoundDirection::kPlayback, std::move(name)) {}
  ~CSoundOutDevice() override { Close(); }

  using CSoundDevice::CreateStream;
  Ref<IAudioStream> CreateStream(IRTPPayloadSource& source) override;

  /// False when the device was not started.
  bool Stop() override;

  /// Takes a frame from every started stream for the level meter alone; nothing is played.
  void PollStreams();

 private:
  void Process() override;
  CSampleBuffer MixChunk(size_t length);
};

}  // namespace velafon
