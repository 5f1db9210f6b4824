#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "core/listener_list.h"
#include "media/audio_format_converter.h"
#include "media/codec_info.h"
#include "media/media_object.h"

namespace velafon {

/// A device's lock. It is shared because a call may keep a stage after its device has gone.
using DeviceLock = std::shared_ptr<std::mutex>;

/// A stream stage: joins one RTP end of a call to one audio device and codes the sound in between.
/// The device processes it, under the device lock, only while it is started.
class IAudioStream : public MediaObject {
 public:
  /// Waits for the frame that is being processed, if any.
  bool SetFormat(const CodecInfo& codec);
  const CodecInfo* GetFormat() const { return format_; }

  bool Start() override { return Enter(MediaState::kStarted); }
  bool Stop() override;

  void AddListener(IMediaComponentListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(IMediaComponentListener* listener) { return listeners_.Remove(listener); }

  /// A decoder replaces the buffer by one frame; an encoder sends what the buffer holds.
  virtual void Process(CSampleBuffer& buffer) = 0;

 protected:
  explicit IAudioStream(DeviceLock deviceLock) : deviceLock_(std::move(deviceLock)) {}

  virtual CAudioFormatConverter MakeConverter(const WaveFormat& codecFormat) const = 0;

  /// Empty until a format is set.
  CSampleBuffer Convert(const CSampleBuffer& input) const;

 private:
  void Notify(MediaEventCode event) override;

  DeviceLock deviceLock_;
  const CodecInfo* format_ = nullptr;
  std::optional<CAudioFormatConverter> converter_;
  ListenerList<IMediaComponentListener> listeners_;
};

}  // namespace velafon
