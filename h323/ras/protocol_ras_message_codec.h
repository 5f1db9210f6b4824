#pragma once

#include <string>

#include "asn1/codec/protocol_message_codec.h"

namespace velafon {

/// The layer above a UDP socket that carries each RASMessageEvent in aligned PER in one datagram.
class ProtocolRASMessageCodec : public CProtocolPerMessageCodec {
 public:
  explicit ProtocolRASMessageCodec(std::string name);

 private:
  EventPtr CreateMessageEvent(ASN1ValuePtr value) override;
  IPAddressPort GetDestination(const ASN1MessageEvent& event) const override { return event.peer; }
};

}  // namespace velafon
