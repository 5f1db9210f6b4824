#pragma once

#include <vector>

#include "media/codec_info.h"
#include "media/media_object.h"
#include "media/rtp_payload.h"

namespace velafon {

class IAudioDevice;
class IAudioStream;

class IAudioDeviceListener {
 public:
  virtual void OnDeviceEvent(MediaEventCode event, IAudioDevice& device) = 0;

 protected:
  ~IAudioDeviceListener() = default;
};

/// Is shown everything a capture device hears, or fills the frame from which the wave playback
/// device starts its mix. Called on the device's thread.
class IAudioTap {
 public:
  virtual void Process(CSampleBuffer& buffer) = 0;

 protected:
  ~IAudioTap() = default;
};

/// The microphone or the speaker as the engine sees it. A device opens the hardware when the first
/// of its stream stages starts, and gives it back when the last one closes.
class IAudioDevice : public MediaObject {
 public:
  virtual void AddListener(IAudioDeviceListener* listener) = 0;
  virtual bool RemoveListener(IAudioDeviceListener* listener) = 0;

  /// The enabled codecs for this device's direction, in the user's order.
  virtual std::vector<const CodecInfo*> GetSupportedCodecs() const = 0;

  /// A decoder stage on a playback device, an encoder stage on a capture device; none the other way
  /// round. The source or sink must last until the stage is closed.
  virtual Ref<IAudioStream> CreateStream(IRTPPayloadSource& source) = 0;
  virtual Ref<IAudioStream> CreateStream(IRTPPayloadSink& sink) = 0;

  virtual void SetTap(IAudioTap* tap) = 0;

  /// Queues a keypad tone, which replaces the device's sound while it lasts. False when stopped.
  virtual bool PlayTone(char key) = 0;
};

}  // namespace velafon
