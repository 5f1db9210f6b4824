/*
 * Empties the queue of recorded frames, replacing each with a blank one, and passes the sound to
 * the tap and, unless muted, to the encoding streams.
 */
#include "media/wave_in_device.h"

#include "core/audio_levels.h"
#include "core/options.h"
#include "media/encoder_stream.h"

namespace velafon {

Ref<IAudioStream> CWaveInDevice::CreateStream(IRTPPayloadSink& sink) {
  return AddStream(MakeRef<CWaveInEncoderStream>(sink, GetLock()));
}

void CWaveInDevice::Process() {
  while (std::optional<CSampleBuffer> frame = PopBuffer()) {
    GetAudioLevels().capture = frame->GetPeak();
    // Queued before the delivery, so the device has a buffer to record into meanwhile. It is a new
    // one because the recorded block is still in use below.
    QueueBuffer(CSampleBuffer(kFrameSize));
    ReplaceByPendingTone(*frame);
    Deliver(*frame);
  }
}

void CWaveInDevice::Deliver(CSampleBuffer frame) {
  ShowToTap(frame);
  if (!GetOptions().Mute) {
    FeedStreams(frame);
  }
}

}  // namespace velafon
