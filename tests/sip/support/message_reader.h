#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sip/stack/packet/packet_in.h"
#include "sip/stack/packet/stream_parser.h"
#include "tests/sip/support/scripted_sip_peer.h"

namespace velafon::test {

/// Reads messages as the phone does from a datagram or, over TCP, from a stream that comes in
/// pieces of `pieceSize`; it stops at the first error.
class Reader final : private IStreamParserSIPSink {
 public:
  Reader(SIPTransport transport, std::string_view text, size_t pieceSize = std::string::npos);

  std::vector<std::unique_ptr<CPacketSIP2>> packets;
  std::string error;

 private:
  bool OnEventInParser(bool failed) override;
  std::optional<IPAddressPort> GetPeerAddress() const override;

  SIPTransport transport_;
  CStreamParserSIP parser_;
};

/// The first message of a datagram.
std::unique_ptr<CPacketSIP2> ReadDatagram(const SIPText& message);

}  // namespace velafon::test
