#pragma once

#include "media/audio_stream.h"
#include "media/rtp_payload.h"

namespace velafon {

/// Decodes what has arrived since the last frame and hands out exactly one frame, silence when it
/// has too little. What it keeps in between is the call's jitter buffer.
class CDecoderStream : public IAudioStream {
 public:
  /// More than a socket holds by default, so that a backlog is gone after one frame, yet few
  /// enough that a flood cannot keep the device lock.
  static constexpr int kMaxDatagramsPerFrame = 512;

  void Process(CSampleBuffer& buffer) override;

 protected:
  /// More than `payloadLimit` octets within one frame are a stale burst and are dropped.
  CDecoderStream(IRTPPayloadSource& source, DeviceLock deviceLock, size_t payloadLimit)
      : IAudioStream(std::move(deviceLock)), source_(source), payloadLimit_(payloadLimit) {}

 private:
  CAudioFormatConverter MakeConverter(const WaveFormat& codecFormat) const override;
  CSampleBuffer CollectPayloads();

  IRTPPayloadSource& source_;
  size_t payloadLimit_;
  CSampleBuffer pending_;
  CSampleBuffer silence_{kFrameSize};
};

/// The decoder stage of the wave playback device.
class CWaveOutDecoderStream final : public CDecoderStream {
 public:
  CWaveOutDecoderStream(IRTPPayloadSource& source, DeviceLock deviceLock)
      : CDecoderStream(source, std::move(deviceLock), kPayloadLimit) {}

 private:
  static constexpr size_t kPayloadLimit = 4 * kFrameSamples;
};

/// The decoder stage of the DirectSound playback device.
class CSoundOutDecoderStream final : public CDecoderStream {
 public:
  CSoundOutDecoderStream(IRTPPayloadSource& source, DeviceLock deviceLock)
      : CDecoderStream(source, std::move(deviceLock), kPayloadLimit) {}

 private:
  static constexpr size_t kPayloadLimit = 8 * kFrameSamples;
};

}  // namespace velafon
