#pragma once

#include <cstdint>
#include <utility>

#include "core/event.h"
#include "h323/q931/message.h"

namespace velafon {

/// Requests travel down to the Q.931 layer, the others up to the call.
enum Q931PrimitiveCode : uint32_t {
  Q931_SETUP_INDICATION = 1,
  Q931_SETUP_REQUEST = 2,
  Q931_CONNECT_REQUEST = 3,
  Q931_CONNECT_INDICATION = 4,
  Q931_REJECT_INDICATION = 6,  ///< RELEASE COMPLETE while the SETUP was unanswered.
  Q931_RELEASE_REQUEST = 7,
  Q931_ALERTING_INDICATION = 8,
  Q931_ALERTING_REQUEST = 9,
  Q931_RELEASE_INDICATION = 10,
  Q931_SETUP_TIMEOUT = 13,
  Q931_TRANSPORT_CONNECTED = 14,
  Q931_TRANSPORT_FAILED = 15,
  Q931_NO_SETUP = 16,  ///< The connection stayed without a SETUP.
  Q931_PROCEEDING_INDICATION = 17,
  Q931_NO_ANSWER = 18,  ///< The called party proceeded or was alerted, but did not answer in time.
};

/// What a call, its H.225.0 entity and its Q.931 layer tell each other. The call posts a request to
/// itself without a message; the entity adds the message and hands it on.
struct Q931Primitive : Event {
  explicit Q931Primitive(Q931PrimitiveCode code, Q931MessagePtr payload = nullptr)
      : Event(EVENT_Q931_PRIMITIVE, code), message(std::move(payload)) {}

  Q931MessagePtr message;
};

/// The signalling connection could not be made, broke or was closed by the peer.
struct Q931TransportFailure : Q931Primitive {
  explicit Q931TransportFailure(int socketError)
      : Q931Primitive(Q931_TRANSPORT_FAILED), error(socketError) {}

  /// An errno value; 0 if the peer closed in order.
  int error;
};

}  // namespace velafon
