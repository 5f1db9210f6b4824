#pragma once

#include "core/protocol.h"
#include "h323/ras/ras_request.h"
#include "h323/ras/ras_result_event.h"

namespace velafon {

/// Posts what a request reports into a call, as RASResultEvents, and closes the request if the call
/// has gone.
class RASResultHandler : public RASRequestListener {
 public:
  /// Gives the request a handler, which lives as long as the request.
  static void Attach(RASRequest& request, ProtocolId callId, RASResultBase base);

  RASResultHandler(ProtocolId callId, RASResultBase base) : callId_(callId), base_(base) {}

 private:
  void OnRASRequestEvent(RASRequestEventType type, RASRequest& request) override;

  ProtocolId callId_;
  RASResultBase base_;
};

}  // namespace velafon
