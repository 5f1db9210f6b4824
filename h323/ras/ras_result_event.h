#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/protocol.h"
#include "h323/ras/ras_request.h"

namespace velafon {

/// What a request was made for. A RASResultEvent's code is this plus a RASRequestEventType.
enum RASResultBase : uint32_t { kRASAdmission = 0x4000, kRASDisengage = 0x6000 };

constexpr uint32_t RASResultCode(RASResultBase base, RASRequestEventType type) {
  return base + static_cast<uint32_t>(type);
}

/// The code of the one RASResultEvent without a request: admission cannot be asked for.
inline constexpr uint32_t kRASAdmissionUnavailable = 1;

/// Tells a call, from above, what has become of its admission or disengage request.
struct RASResultEvent : Event {
  explicit RASResultEvent(uint32_t code, RASRequest* reporter = nullptr)
      : Event(EVENT_RAS_CALL_RESULT, code), request(reporter) {}

  void CloseRequest() const {
    if (request) {
      request->Close();
    }
  }

  /// Null also if the request has been closed and destroyed since.
  ProtocolHandle<RASRequest> request;
};

}  // namespace velafon
