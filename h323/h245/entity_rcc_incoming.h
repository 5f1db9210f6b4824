#pragma once

#include <cstdint>

#include "h323/h245/h245_channel_entity.h"

namespace velafon {

/// Takes the peer's requests to close one of the phone's channels (H.245 clause C.6). The request
/// is incoming, so the channel is an outgoing one.
class EntityRCCIncoming : public H245ChannelEntity {
 public:
  static constexpr H245EntityKind kKind = H245EntityKind::kRCCIncoming;

  EntityRCCIncoming(Protocol& protocol, uint32_t channelNumber)
      : H245ChannelEntity(protocol, kKind, kIdle, {channelNumber, ChannelDirection::kOutgoing}) {}

 private:
  enum State : uint32_t { kIdle = kFirstState + 2, kAwaitingResponse };

  const StateTableEntry* GetStateTable() const override;

  bool OnIdle_Request(EventPtr& event);
  bool OnAwaitingResponse_CloseResponse(EventPtr& event);
  bool OnAwaitingResponse_RejectRequest(EventPtr& event);
  bool OnAwaitingResponse_Release(EventPtr& event);
  bool OnAwaitingResponse_Request(EventPtr& event);
};

}  // namespace velafon
