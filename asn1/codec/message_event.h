#pragma once

#include <utility>

#include "asn1/view.h"
#include "core/event.h"
#include "core/ip_address_port.h"

namespace velafon {

/// A message on its way between a codec layer and the protocol above it. A stack whose state tables
/// tell messages apart derives from it and works the event's code out from the value.
struct ASN1MessageEvent : Event {
  /// The value is taken by reference, so that `code` may be computed from it in the same call.
  ASN1MessageEvent(EventType type, ASN1ValuePtr&& message, Code code = 0,
                   IPAddressPort peerAddress = {})
      : Event(type, code), value(std::move(message)), peer(peerAddress) {}

  ASN1View View() const { return value; }

  ASN1ValuePtr value;
  /// The sender of a received datagram, or the destination of one to be sent.
  IPAddressPort peer;
};

}  // namespace velafon
