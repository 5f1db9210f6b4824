#pragma once

#include <cstdint>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "h323/ras/ras_request.h"

namespace velafon {

/// Keeps a RAS request's state and its response timer.
class EntityRASRequest : public Entity {
 public:
  explicit EntityRASRequest(RASRequest& request)
      : Entity(request, StateFor(RASRequest::State::kCreated)), request_(request) {}

  RASRequest::State GetRequestState() const { return ModelledState<RASRequest::State>(); }
  /// A timeout of 0 is none.
  void AwaitResponse(uint32_t timeoutMs);
  void Finish(RASRequest::State state);

 private:
  static constexpr uint32_t kResponseTimer = 1;

  const StateTableEntry* GetStateTable() const override;
  bool OnAwaitingResponse_Timeout(EventPtr& event);

  RASRequest& request_;
  EntityTimer timer_{*this, kResponseTimer};
};

}  // namespace velafon
