/*
 * Fills the ring regions that have been played with a fresh mix of the streams, or with a tone
 * that is pending. PollStreams is the other way to draw frames from the streams: it updates the
 * playback level without writing to the ring.
 */
#include "media/sound_out_device.h"

#include <algorithm>

#include "core/audio_levels.h"
#include "media/decoder_stream.h"

namespace velafon {

Ref<IAudioStream> CSoundOutDevice::CreateStream(IRTPPayloadSource& source) {
  return AddStream(MakeRef<CSoundOutDecoderStream>(source, GetLock()));
}

bool CSoundOutDevice::Stop() {
  return IsStarted() && CSoundDevice::Stop();
}

void CSoundOutDevice::PollStreams() {
  uint32_t peak = 0;
  for (const CSampleBuffer& frame : PollStartedStreams()) {
    peak = std::max(peak, frame.GetPeak());
  }
  // Falls to 0 when no stream gave a frame.
  GetAudioLevels().playback = peak;
}

void CSoundOutDevice::Process() {
  for (const Region& region : TakePassedRegions()) {
    const CSampleBuffer chunk = MixChunk(region.length);
    GetAudioLevels().playback = chunk.GetPeak();
    GetRing().Write(region.offset, chunk.GetData());
  }
}

CSampleBuffer CSoundOutDevice::MixChunk(size_t length) {
  CSampleBuffer chunk;
  // Streams are mixed frame by frame. The regions are whole frames, so the chunk ends at exactly
  // `length` and fits its place in the ring.
  while (chunk.GetLength() < length) {
    CSampleBuffer frame(kFrameSize);
    MixStreamsInto(frame);
    chunk.Append(frame);
  }
  ReplaceByPendingTone(chunk);
  return chunk;
}

}  // namespace velafon
