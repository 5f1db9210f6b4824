#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "asn1/codec/protocol_message_codec.h"

namespace velafon {

/// The layer between ProtocolH245 and the control channel's TCP connection: each H245MessageEvent
/// in aligned PER in a TPKT frame.
class ProtocolH245MessageCodec : public CProtocolPerMessageCodec {
 public:
  ProtocolH245MessageCodec(std::string_view logSource, uint32_t logContext,
                           std::string name = "ProtocolH245MessageCodec");

 private:
  EventPtr CreateMessageEvent(ASN1ValuePtr value) override;
  void OnFramingLost() override;
};

}  // namespace velafon
