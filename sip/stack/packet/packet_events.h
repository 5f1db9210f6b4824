#pragma once

#include <memory>

#include "core/event.h"
#include "sip/stack/packet/packet_in.h"
#include "sip/stack/packet/packet_out.h"

namespace velafon {

enum SIPPacketOutCode : uint32_t {
  /// A request gets a new transaction; a response goes through the one that it names.
  kSIPPacketNormal = 2,
  /// Straight to the transport: the ACK of a 2xx, and the repetitions of a 2xx.
  kSIPPacketDirect = 3,
  /// Without a packet. Tells a server transaction that no further response will come.
  kSIPRequestReleased = 4,
};

enum SIPPacketInCode : uint32_t { kSIPResponse = 3, kSIPRequest = 4 };

/// The two ends of a TCP connection.
struct SIPAddressPair {
  IPAddressPort local;
  IPAddressPort remote;

  std::string ToText() const;
};

/// A message on its way down.
struct CSIPPacketOutEvent : Event {
  explicit CSIPPacketOutEvent(Ref<CPacketOutSIP2> message, SIPPacketOutCode code = kSIPPacketNormal)
      : Event(EVENT_SIP_PACKET_OUT, code), packet(std::move(message)) {}

  Ref<CPacketOutSIP2> packet;
};

/// A message on its way up. Whoever will answer a request later keeps its event: dropping it ends
/// a server transaction that has no final response yet, so that none can be left waiting.
struct CSIPPacketInEvent : Event {
  explicit CSIPPacketInEvent(std::unique_ptr<CPacketSIP2> message, SIPAddressPair connection = {});
  ~CSIPPacketInEvent() override;

  std::unique_ptr<CPacketSIP2> packet;
  /// All zero for a datagram.
  SIPAddressPair addresses;
};

/// The message that an event of the one or the other kind carries.
inline CPacketSIP2& ReceivedPacket(const EventPtr& event) {
  return *event->As<CSIPPacketInEvent>().packet;
}

inline const Ref<CPacketOutSIP2>& OutgoingPacket(const EventPtr& event) {
  return event->As<CSIPPacketOutEvent>().packet;
}

}  // namespace velafon
