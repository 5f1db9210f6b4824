/*
 * Puts an RTP header before each encoder payload and hands the packet to the socket pair; ahead of
 * that, it can shorten the codec's packets to suit the peer. The header in next_ is carried from
 * packet to packet, so sequence and timestamp run on across a change of codec. Without a codec or
 * a socket pair a payload is dropped and the header stays as it was.
 */
#include "media/rtp_sender.h"

#include <algorithm>

#include "media/audio_format.h"
#include "media/rtp_socket_pair.h"
#include "platform/random.h"

namespace velafon {
namespace {

/// 0 when no packet of whole frames fits.
uint16_t GetPacketSamples(const CodecInfo& codec, uint32_t frames) {
  if (codec.framesPerPacket <= 0 || codec.samplesPerPacket % codec.framesPerPacket != 0) {
    return 0;
  }
  const uint32_t frameSamples = codec.samplesPerPacket / codec.framesPerPacket;
  // Tries the longest packet first. With codec frames of 80 samples, a limit of 3 and an engine
  // frame of 160, 240 samples do not divide 160 but 2 * 80 do, so the result is 160. A limit of 0
  // skips the loop and gives 0.
  for (uint32_t count = std::min<uint32_t>(frames, codec.framesPerPacket); count > 0; --count) {
    if (kFrameSamples % (count * frameSamples) == 0) {
      return static_cast<uint16_t>(count * frameSamples);
    }
  }
  return 0;
}

}  // namespace

CRTPSender::CRTPSender()
    : next_{.sequence = static_cast<uint16_t>(RandomNumber()), .ssrc = RandomNumber()} {}

bool CRTPSender::SetCodec(const CodecInfo& codec, uint32_t frames) {
  const uint16_t samples = GetPacketSamples(codec, frames);
  if (samples == 0) {
    return false;
  }
  if (samples == codec.samplesPerPacket) {
    return SetCodec(codec);
  }
  auto shortened = std::make_unique<CodecInfo>(codec);
  shortened->samplesPerPacket = samples;
  const bool taken = SetCodec(*shortened);
  // The stage has let go of the earlier one.
  shortened_ = std::move(shortened);
  return taken;
}

void CRTPSender::SendPayload(const CSampleBuffer& payload) {
  const CodecInfo* codec = GetStreamCodec();
  if (codec == nullptr || GetSocketPair() == nullptr) {
    return;
  }
  next_.payloadType = codec->payloadType;
  GetSocketPair()->Send(next_.MakePacket(payload.GetData()));

  // The timestamp counts the samples sent (RFC 3550 section 5.1), however long the packet was.
  const WaveFormat& format = codec->format;
  // Bytes become samples through the codec's two rates: 160 bytes at 8000 samples and 8000 bytes a
  // second advance it by 160.
  next_.timestamp +=
      static_cast<uint32_t>(payload.GetLength() * format.nSamplesPerSec / format.nAvgBytesPerSec);
  ++next_.sequence;
}

}  // namespace velafon
