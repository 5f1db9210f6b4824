#pragma once

#include "media/audio_stream.h"
#include "media/rtp_payload.h"

namespace velafon {

/// Cuts captured sound into packets and encodes them. What does not fill a packet is dropped.
class CEncoderStream : public IAudioStream {
 public:
  CEncoderStream(IRTPPayloadSink& sink, DeviceLock deviceLock)
      : IAudioStream(std::move(deviceLock)), sink_(sink) {}

  void Process(CSampleBuffer& buffer) override;

 protected:
  /// Whether a captured chunk leaves as one packet, whatever its length.
  virtual bool SendsWholeChunks() const = 0;

  const IRTPPayloadSink& GetSink() const { return sink_; }

 private:
  CAudioFormatConverter MakeConverter(const WaveFormat& codecFormat) const override;

  IRTPPayloadSink& sink_;
};

/// The encoder stage of the wave capture device: packets always have the codec's usual length.
class CWaveInEncoderStream final : public CEncoderStream {
 public:
  using CEncoderStream::CEncoderStream;

 private:
  bool SendsWholeChunks() const override { return false; }
};

/// The encoder stage of the DirectSound capture device: long packets when the sink's mode is set.
class CSoundInEncoderStream final : public CEncoderStream {
 public:
  using CEncoderStream::CEncoderStream;

 private:
  bool SendsWholeChunks() const override { return GetSink().IsModeSet(); }
};

}  // namespace velafon
