#pragma once

#include "media/audio_buffer_queue.h"

namespace velafon {

/// The microphone on the buffer queue: each recorded frame goes to the calls that are sending.
class CWaveInDevice final : public CAudioBufferQueue {
 public:
  /// A name that no device has selects the system's default device.
  explicit CWaveInDevice(std::string name)
      : CAudioBufferQueue(SoundDirection::kCapture, std::move(name)) {}
  ~CWaveInDevice() override { Close(); }

  using CAudioBufferQueue::CreateStream;
  Ref<IAudioStream> CreateStream(IRTPPayloadSink& sink) override;

 private:
  void Process() override;
  void Deliver(CSampleBuffer frame);
};

}  // namespace velafon
