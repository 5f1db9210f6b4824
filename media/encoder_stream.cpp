/*
 * Cuts each captured chunk into packets, encodes them and hands them to the sink.
 */
#include "media/encoder_stream.h"

namespace velafon {

void CEncoderStream::Process(CSampleBuffer& buffer) {
  if (GetFormat() == nullptr) {
    return;
  }
  ByteView rest = buffer.GetData();
  const size_t piece =
      SendsWholeChunks() ? rest.size() : GetFormat()->samplesPerPacket * kBytesPerSample;
  // At 160 samples a packet is 320 bytes, so a 960-byte frame gives three. An empty whole chunk
  // makes the piece 0, which would loop forever without the first test.
  for (; piece > 0 && rest.size() >= piece; rest = rest.subspan(piece)) {
    sink_.SendPayload(Convert(CSampleBuffer(rest.first(piece))));
  }
}

CAudioFormatConverter CEncoderStream::MakeConverter(const WaveFormat& codecFormat) const {
  return {GetEngineFormat(), codecFormat};
}

}  // namespace velafon
