#pragma once

#include <string>

#include "core/protocol_udp.h"
#include "sip/stack/packet/stream_parser.h"
#include "sip/stack/transport/socket_owner.h"

namespace velafon {

/// The phone's SIP port for UDP. It parses each datagram for the transaction manager, and tells a
/// transaction when its datagram could not be sent.
class CProtocolUDPHandler final : public SIPSocketOwner<ProtocolUDP>, private IStreamParserSIPSink {
 public:
  explicit CProtocolUDPHandler(std::string name);

  void OnData(BinDataEvent& datagram) { parser_.ProcessBinData(datagram); }

  /// False when the port was taken.
  bool HasSocket() const { return GetSocketProtocol().HasSocket(); }

  /// False for a response that is not meant for this phone. Notes the source in a request.
  static bool CheckVia(CPacketSIP2& packet);

 private:
  bool OnEventInParser(bool error) override;
  std::optional<IPAddressPort> GetPeerAddress() const override { return std::nullopt; }

  bool PassUp(std::unique_ptr<CPacketSIP2> packet);
  void RefuseBadlyFramed(CPacketSIP2& request);

  CStreamParserSIP parser_;
};

}  // namespace velafon
