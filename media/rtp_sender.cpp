#include "media/rtp_sender.h"

#include "media/rtp_socket_pair.h"
#include "platform/random.h"

namespace velafon {

CRTPSender::CRTPSender()
    : next_{.sequence = static_cast<uint16_t>(RandomNumber()), .ssrc = RandomNumber()} {}

void CRTPSender::SendPayload(const CSampleBuffer& payload) {
  const CodecInfo* codec = GetStreamCodec();
  if (codec == nullptr || GetSocketPair() == nullptr) {
    return;
  }
  next_.payloadType = codec->payloadType;
  GetSocketPair()->Send(next_.MakePacket(payload.GetData()));

  // The timestamp counts the samples sent (RFC 3550 section 5.1), however long the packet was.
  const WaveFormat& format = codec->format;
  next_.timestamp +=
      static_cast<uint32_t>(payload.GetLength() * format.nSamplesPerSec / format.nAvgBytesPerSec);
  ++next_.sequence;
}

}  // namespace velafon
