/*
 * Moves the peer's sound from the socket pair to the decoder stage: one call takes one datagram,
 * counts its sequence number and appends its payload if the type is the stream codec's.
 */
#include "media/rtp_receiver.h"

#include "media/rtp_header.h"
#include "media/rtp_socket_pair.h"

namespace velafon {

uint32_t CRTPReceiver::GetStrayCount() const {
  return GetSocketPair() ? GetSocketPair()->GetStrayCount() : 0;
}

bool CRTPReceiver::ReceivePayload(CSampleBuffer& collected) {
  const CodecInfo* codec = GetStreamCodec();
  if (codec == nullptr || GetSocketPair() == nullptr) {
    return false;
  }
  const std::optional<ByteView> datagram = GetSocketPair()->Receive();
  if (!datagram) {
    return false;
  }
  if (const std::optional<RTPHeader> header = RTPHeader::Parse(*datagram)) {
    // Counted before the payload type is compared, so a packet of another type still fills its
    // place in the sequence and is not taken for a loss.
    statistics_.Update(header->sequence);
    if (header->payloadType == codec->payloadType) {
      collected.Append(CSampleBuffer(datagram->subspan(RTPHeader::kSize)));
    }
  }
  return true;
}

}  // namespace velafon
