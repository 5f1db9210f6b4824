/*
 * Answers each played buffer with a new one, built in order from what the tap leaves, the streams'
 * mix and a pending tone, so the number of queued buffers stays level.
 */
#include "media/wave_out_device.h"

#include "core/audio_levels.h"
#include "media/decoder_stream.h"

namespace velafon {

Ref<IAudioStream> CWaveOutDevice::CreateStream(IRTPPayloadSource& source) {
  return AddStream(MakeRef<CWaveOutDecoderStream>(source, GetLock()));
}

void CWaveOutDevice::Process() {
  while (const std::optional<CSampleBuffer> played = PopBuffer()) {
    // Measured on the frame just played, not on the one being prepared, so the meter agrees with
    // what was heard.
    GetAudioLevels().playback = played->GetPeak();
    CSampleBuffer tapped(kFrameSize);
    ShowToTap(tapped);
    CSampleBuffer frame = tapped.Split(kFrameSize);  // Ours to mix into, whatever the tap left.
    MixStreamsInto(frame);
    ReplaceByPendingTone(frame);
    QueueBuffer(frame);
  }
}

}  // namespace velafon
