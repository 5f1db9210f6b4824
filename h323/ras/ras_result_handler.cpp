#include "h323/ras/ras_result_handler.h"

#include <memory>

namespace velafon {

void RASResultHandler::Attach(RASRequest& request, ProtocolId callId, RASResultBase base) {
  request.AdoptListener(std::make_unique<RASResultHandler>(callId, base));
}

void RASResultHandler::OnRASRequestEvent(RASRequestEventType type, RASRequest& request) {
  if (Protocol* call = Protocol::FindById(callId_)) {
    call->PostFromAbove(std::make_unique<RASResultEvent>(RASResultCode(base_, type), &request));
  } else {
    request.Close();
  }
}

}  // namespace velafon
