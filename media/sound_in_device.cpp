/*
 * Copies the newly recorded regions out of the ring and passes each to the tap and, unless muted,
 * to the streams that encode it for the calls.
 */
#include "media/sound_in_device.h"

#include "core/audio_levels.h"
#include "core/options.h"
#include "media/encoder_stream.h"

namespace velafon {

Ref<IAudioStream> CSoundInDevice::CreateStream(IRTPPayloadSink& sink) {
  return AddStream(MakeRef<CSoundInEncoderStream>(sink, GetLock()));
}

void CSoundInDevice::Process() {
  for (const Region& region : TakePassedRegions()) {
    CSampleBuffer chunk(region.length);
    GetRing().Read(region.offset, chunk.GetData());
    Deliver(chunk);
  }
}

void CSoundInDevice::Deliver(CSampleBuffer chunk) {
  // The tap comes before the mute test and the tone, so it gets the microphone's own sound even
  // while the calls get nothing.
  ShowToTap(chunk);
  if (!GetOptions().Mute) {
    ReplaceByPendingTone(chunk);
    GetAudioLevels().capture = chunk.GetPeak();
    FeedStreams(chunk);
  }
}

}  // namespace velafon
