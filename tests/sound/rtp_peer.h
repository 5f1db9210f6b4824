#pragma once

#include <thread>
#include <vector>

#include "core/ip_address_port.h"
#include "media/codec_info.h"
#include "media/rtp_header.h"
#include "platform/socket.h"
#include "tests/sound/ear.h"

namespace velafon::test {

const CodecInfo& ALaw();
const CodecInfo& ULaw();

/// The far end of a call's sound: a UDP socket that sends a tone as RTP in true time, and decodes
/// the G.711 that it receives.
class RtpPeer final : public Ear {
 public:
  struct Packet {
    RTPHeader header;
    Bytes payload;
    IPAddressPort source;
  };

  /// By default on a free port of 127.0.0.1.
  explicit RtpPeer(IPAddressPort address = {INADDR_LOOPBACK, 0});

  IPAddressPort GetAddress() const;

  /// Sends 20 ms of the tone every 20 ms until the next call or `Hush`.
  void Speak(int hz, IPAddressPort target, const CodecInfo& codec);
  void Hush() { voice_ = {}; }

  void Send(ByteView datagram, IPAddressPort target);

  /// Every packet that has come so far.
  const std::vector<Packet>& GetPackets();
  Samples GetHeard(size_t first) override;

 private:
  Socket socket_;
  std::vector<Packet> packets_;
  Samples heard_;
  RTPHeader next_{.sequence = 1000, .ssrc = 0x7E57};
  std::jthread voice_;
};

}  // namespace velafon::test
