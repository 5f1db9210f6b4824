#pragma once

#include <memory>

#include "core/protocol.h"
#include "h323/ras/ras_request.h"

namespace velafon {

/// One report of a request, on its way to the RAS client.
struct RASRequestResultEvent : Event {
  RASRequestResultEvent(RASRequestEventType type, RASRequest& reporter)
      : Event(EVENT_RAS_REQUEST_RESULT, type), request(&reporter), requestId(reporter.GetId()) {}

  RASRequestEventType GetReport() const { return static_cast<RASRequestEventType>(GetCode()); }

  /// The identifier still says which request it was when the request itself has gone.
  ProtocolHandle<RASRequest> request;
  ProtocolId requestId;
};

/// Posts what a registration request reports to the RAS client's protocol, so that the client
/// reacts in a step of its own and never inside the call that caused the report.
class RASClientRequestHandler : public RASRequestListener {
 public:
  explicit RASClientRequestHandler(Protocol& protocol) : protocol_(&protocol) {}

 private:
  void OnRASRequestEvent(RASRequestEventType type, RASRequest& request) override {
    if (protocol_) {
      protocol_->PostFromAbove(std::make_unique<RASRequestResultEvent>(type, request));
    }
  }

  ProtocolHandle<Protocol> protocol_;
};

}  // namespace velafon
