#pragma once

#include <string>
#include <utility>

#include "core/protocol.h"

namespace velafon {

/// The layer above a UDP socket that carries each RadiusMessage in one datagram. What it cannot
/// encode or decode is silently discarded, as RFC 2865 section 3 asks.
class ProtocolRadiusMessageCodec : public Protocol {
 public:
  explicit ProtocolRadiusMessageCodec(std::string name = "ProtocolRadiusMessageCodec")
      : Protocol(std::move(name)) {}

 private:
  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;
};

}  // namespace velafon
