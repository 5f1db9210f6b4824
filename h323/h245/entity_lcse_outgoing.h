#pragma once

#include <cstdint>
#include <string_view>

#include "h323/h245/h245_channel_entity.h"

namespace velafon {

/// Opens and closes one uni-directional channel of the phone's (H.245 clause C.4).
class EntityLCSEOutgoing : public H245ChannelEntity {
 public:
  static constexpr H245EntityKind kKind = H245EntityKind::kLCSEOutgoing;

  EntityLCSEOutgoing(Protocol& protocol, uint32_t channelNumber, uint32_t t103)
      : H245ChannelEntity(protocol, kKind, kReleased, {channelNumber, ChannelDirection::kOutgoing},
                          t103) {}

 private:
  enum State : uint32_t {
    kReleased = kFirstState,
    kAwaitingEstablishment,
    kEstablished,
    kAwaitingRelease
  };

  const StateTableEntry* GetStateTable() const override;

  bool OnEstablishRequest(EventPtr& event);
  bool OnReleaseRequest(EventPtr& event);
  bool OnReleased_Ack(EventPtr& event);
  bool OnReleased_Reject(EventPtr& event);
  bool OnAwaitingEstablishment_Ack(EventPtr& event);
  bool OnAwaitingEstablishment_Reject(EventPtr& event);
  bool OnAwaitingEstablishment_Expiry(EventPtr& event);
  bool OnEstablished_Reject(EventPtr& event);
  bool OnEstablished_CloseAck(EventPtr& event);
  bool OnAwaitingRelease_Answer(EventPtr& event);
  bool OnAwaitingRelease_Expiry(EventPtr& event);

  void SendClose(std::string_view source);
  void Fail(H245Error error);
};

}  // namespace velafon
