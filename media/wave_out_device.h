#pragma once

#include "media/audio_buffer_queue.h"

namespace velafon {

/// The speaker on the buffer queue: each frame that has been played is replaced by a new mix.
class CWaveOutDevice final : public CAudioBufferQueue {
 public:
  /// A name that no device has selects the system's default device.
  explicit CWaveOutDevice(std::string name)
      : CAudioBufferQueue(SoundDirection::kPlayback, std::move(name)) {}
  ~CWaveOutDevice() override { Close(); }

  using CAudioBufferQueue::CreateStream;
  Ref<IAudioStream> CreateStream(IRTPPayloadSource& source) override;

 private:
  void Process() override;
};

}  // namespace velafon
