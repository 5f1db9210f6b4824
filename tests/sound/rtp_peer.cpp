/*
 * Plays the remote party of a call on one UDP socket. Speak sends from a thread of its own, while
 * receiving happens only when the test asks: GetPackets drains the socket, keeps the packets and
 * appends their decoded sound to what GetHeard returns. Sound is decoded in the order of arrival,
 * with no sorting and no filling of gaps.
 */
#include "tests/sound/rtp_peer.h"

#include "media/audio_format_converter.h"
#include "media/codec_list.h"

namespace velafon::test {

const CodecInfo& ALaw() {
  return *GetCodecList().FindByFormatTag(kWaveFormatALaw);
}

const CodecInfo& ULaw() {
  return *GetCodecList().FindByFormatTag(kWaveFormatULaw);
}

RtpPeer::RtpPeer(IPAddressPort address) {
  EXPECT_EQ(socket_.Open(SocketType::kDatagram), 0);
  EXPECT_EQ(socket_.Bind(IPAddressPortToSockaddr(address)), 0);
}

IPAddressPort RtpPeer::GetAddress() const {
  return SockaddrToIPAddressPort(socket_.GetLocalName());
}

void RtpPeer::Speak(int hz, IPAddressPort target, const CodecInfo& codec) {
  // Dropping the old thread stops and joins it, so nothing else touches the header while it is
  // changed here. Sequence and timestamp run on from one tone to the next.
  Hush();
  next_.payloadType = codec.payloadType;
  voice_ = std::jthread([this, hz, target, format = codec.format](const std::stop_token& stop) {
    constexpr uint32_t kPacketSamples = 160;
    constexpr std::chrono::milliseconds kPacketTime(20);
    const CAudioFormatConverter encoder(GetEngineFormat(), format);
    // Due times advance by a fixed 20 ms from the start, not from the last send, so delays do not
    // add up; a late thread catches up at once.
    for (auto due = std::chrono::steady_clock::now(); !stop.stop_requested(); due += kPacketTime) {
      std::this_thread::sleep_until(due);
      const CSampleBuffer tone(ToPcm(MakeTone(hz, kPacketSamples, next_.timestamp)));
      Send(next_.MakePacket(encoder.Convert(tone).GetData()), target);
      next_.timestamp += kPacketSamples;
      ++next_.sequence;
    }
  });
}

void RtpPeer::Send(ByteView datagram, IPAddressPort target) {
  EXPECT_EQ(socket_.SendTo(datagram, IPAddressPortToSockaddr(target)).error, 0);
}

const std::vector<RtpPeer::Packet>& RtpPeer::GetPackets() {
  std::array<uint8_t, 4096> buffer{};
  sockaddr_in sender{};
  // Reads until the socket reports an error, which is also how an empty queue ends the loop.
  for (TransferResult result; (result = socket_.ReceiveFrom(buffer, sender)).error == 0;) {
    const ByteView datagram = ByteView(buffer).first(result.size);
    const std::optional<RTPHeader> header = RTPHeader::Parse(datagram);
    if (!header) {
      ADD_FAILURE() << "Not RTP: " << ToHex(datagram);
      continue;
    }
    const ByteView payload = datagram.subspan(RTPHeader::kSize);
    packets_.push_back({*header, ToBytes(payload), SockaddrToIPAddressPort(sender)});
    // Any payload type other than that of A-law is decoded as u-law.
    const CodecInfo& codec = header->payloadType == ALaw().payloadType ? ALaw() : ULaw();
    const CAudioFormatConverter decoder(codec.format, GetEngineFormat());
    const Samples sound = FromPcm(decoder.Convert(CSampleBuffer(payload)).GetData());
    heard_.insert(heard_.end(), sound.begin(), sound.end());
  }
  return packets_;
}

Samples RtpPeer::GetHeard(size_t first) {
  GetPackets();
  return {heard_.begin() + static_cast<ptrdiff_t>(std::min(first, heard_.size())), heard_.end()};
}

}  // namespace velafon::test
