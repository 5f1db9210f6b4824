/*
 * Turns the payloads that arrived since the last call into one frame, keeping any surplus for
 * later calls.
 */
#include "media/decoder_stream.h"

namespace velafon {
namespace {

constexpr size_t kMaxBacklog = 2 * kFrameSize;

}  // namespace

void CDecoderStream::Process(CSampleBuffer& buffer) {
  pending_.Append(Convert(CollectPayloads()));
  buffer = pending_.GetLength() >= kFrameSize ? pending_.Split(kFrameSize) : silence_;
  // With G.711, 1440 octets decode to 2880 bytes; one frame of 960 leaves 1920, which is kept. Any
  // more and the whole backlog goes, which bounds the delay.
  if (pending_.GetLength() > kMaxBacklog) {
    pending_.Release();
  }
}

CAudioFormatConverter CDecoderStream::MakeConverter(const WaveFormat& codecFormat) const {
  return {codecFormat, GetEngineFormat()};
}

CSampleBuffer CDecoderStream::CollectPayloads() {
  CSampleBuffer collected;
  bool tooMuch = false;
  for (int i = 0; i < kMaxDatagramsPerFrame && source_.ReceivePayload(collected); ++i) {
    // Once over the limit, later payloads are still received but dropped too, which drains the
    // source.
    tooMuch = tooMuch || collected.GetLength() > payloadLimit_;
    if (tooMuch) {
      collected.Release();
    }
  }
  return collected;
}

}  // namespace velafon
