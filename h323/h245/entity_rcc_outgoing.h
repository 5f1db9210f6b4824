#pragma once

#include <cstdint>

#include "h323/h245/h245_channel_entity.h"

namespace velafon {

/// Asks the peer to close one of the peer's channels (H.245 clause C.6). The request is outgoing,
/// so the channel is an incoming one.
class EntityRCCOutgoing : public H245ChannelEntity {
 public:
  static constexpr H245EntityKind kKind = H245EntityKind::kRCCOutgoing;

  EntityRCCOutgoing(Protocol& protocol, uint32_t channelNumber, uint32_t t108)
      : H245ChannelEntity(protocol, kKind, kIdle, {channelNumber, ChannelDirection::kIncoming},
                          t108) {}

 private:
  enum State : uint32_t { kIdle = kFirstState, kAwaitingResponse };

  const StateTableEntry* GetStateTable() const override;

  bool OnIdle_CloseRequest(EventPtr& event);
  bool OnAwaitingResponse_Ack(EventPtr& event);
  bool OnAwaitingResponse_Reject(EventPtr& event);
  bool OnAwaitingResponse_Expiry(EventPtr& event);
};

}  // namespace velafon
