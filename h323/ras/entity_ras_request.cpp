#include "h323/ras/entity_ras_request.h"

namespace velafon {

const StateTableEntry* EntityRASRequest::GetStateTable() const {
  static constexpr StateTableEntry kTable[] = {
      Row<&EntityRASRequest::OnAwaitingResponse_Timeout>(
          StateFor(RASRequest::State::kAwaitingResponse), EVENT_TIMER, kResponseTimer),
      MakeStateTableEnd(),
  };
  return kTable;
}

void EntityRASRequest::AwaitResponse(uint32_t timeoutMs) {
  if (timeoutMs != 0) {
    timer_.Start(timeoutMs);
  }
  SetState(StateFor(RASRequest::State::kAwaitingResponse));
}

void EntityRASRequest::Finish(RASRequest::State state) {
  timer_.Stop();
  SetState(StateFor(state));
}

bool EntityRASRequest::OnAwaitingResponse_Timeout(EventPtr& /*event*/) {
  request_.OnResponseTimer();
  return true;
}

}  // namespace velafon
