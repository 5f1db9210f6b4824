/*
 * Converts between an RTP header and its 12 octets in network byte order, with the sequence at
 * offset 2, the timestamp at 4 and the SSRC at 8.
 */
#include "media/rtp_header.h"

namespace velafon {
namespace {

constexpr uint8_t kVersion2 = 0x80;
constexpr uint8_t kPayloadTypeMask = 0x7F;

}  // namespace

std::optional<RTPHeader> RTPHeader::Parse(ByteView datagram) {
  if (datagram.size() < kSize) {
    return std::nullopt;
  }
  // The top bit is the marker and is dropped: 0x88 gives payload type 8.
  return RTPHeader{.payloadType = static_cast<uint8_t>(datagram[1] & kPayloadTypeMask),
                   .sequence = ReadBigEndian16(datagram.subspan(2)),
                   .timestamp = ReadBigEndian32(datagram.subspan(4)),
                   .ssrc = ReadBigEndian32(datagram.subspan(8))};
}

Bytes RTPHeader::MakePacket(ByteView payload) const {
  Bytes packet;
  packet.reserve(kSize + payload.size());
  packet.push_back(kVersion2);
  // Not masked, so a value above 127 would set the marker bit.
  packet.push_back(payloadType);
  AppendBigEndian16(packet, sequence);
  AppendBigEndian32(packet, timestamp);
  AppendBigEndian32(packet, ssrc);
  AppendBytes(packet, payload);
  return packet;
}

}  // namespace velafon
