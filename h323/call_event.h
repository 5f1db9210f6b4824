#pragma once

#include <cstdint>
#include <utility>

#include "core/event.h"
#include "core/ip_address_port.h"
#include "h323/q931/message.h"

namespace velafon {

enum H323CallEventCode : uint32_t {
  H323_EVENT_CLOSE_LOGICAL_CHANNELS = 256,
  H323_EVENT_STARTUP_FINISHED = 512,
  H323_EVENT_H245_TERMINATED = 514,
  H323_EVENT_END_H245_SESSION = 515,
  H323_EVENT_H245_FAILURE = 516,
  H323_EVENT_SIGNALLING_CLOSED = 770,
  H323_EVENT_SETUP_RECEIVED = 771,  ///< With the SETUP.
  H323_EVENT_CALL_REJECTED = 772,   ///< With the RELEASE COMPLETE.
  H323_EVENT_SETUP_TIMEOUT = 773,
  H323_EVENT_CALL_DELIVERED = 774,    ///< With the ALERTING.
  H323_EVENT_CONNECT_RECEIVED = 775,  ///< With the CONNECT.
  H323_EVENT_RELEASE_RECEIVED = 776,  ///< With the RELEASE COMPLETE.
  H323_EVENT_Q931_MESSAGE = 777,
  H323_EVENT_REMOTE_H245_ADDRESS = 778,
  H323_EVENT_NO_ANSWER = 779,  ///< The called party proceeded or was alerted for too long.
  H323_EVENT_CONTINUE_HANGUP = 1024,
};

/// What the parts of one H.323 call post into the call's own queues.
struct H323CallEvent : Event {
  explicit H323CallEvent(H323CallEventCode code, Q931MessagePtr payload = nullptr)
      : Event(EVENT_H323_CALL_INTERNAL, code), message(std::move(payload)) {}

  Q931MessagePtr message;
};

/// Comes before the event of the message that carried the address.
struct H323RemoteH245AddressEvent : H323CallEvent {
  explicit H323RemoteH245AddressEvent(IPAddressPort h245Address)
      : H323CallEvent(H323_EVENT_REMOTE_H245_ADDRESS), address(h245Address) {}

  IPAddressPort address;
};

}  // namespace velafon
