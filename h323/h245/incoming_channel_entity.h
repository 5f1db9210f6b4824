#pragma once

#include <cstdint>

#include "h323/h245/h245_channel_entity.h"

namespace velafon {

/// What the two entities for channels that the peer opens have in common: how a channel is offered
/// to the user, refused, opened again and closed.
class IncomingChannelEntity : public H245ChannelEntity {
 protected:
  enum State : uint32_t { kReleased = kFirstState + 4, kAwaitingEstablishment };

  /// Which OpenLogicalChannel messages the entity takes, and what it calls its indications.
  struct Procedure {
    H245EntityKind kind;
    bool bidirectional;
    H245PrimitiveCode establishIndication;
    H245PrimitiveCode releaseIndication;
  };

  IncomingChannelEntity(Protocol& protocol, const Procedure& procedure, uint32_t channelNumber,
                        uint32_t timeoutMs = 0);

  bool OnReleased_Open(EventPtr& event);
  bool OnReleased_Close(EventPtr& event);
  bool OnAwaitingEstablishment_ReleaseRequest(EventPtr& event);
  bool OnOpen(EventPtr& event);
  bool OnClose(EventPtr& event);

 private:
  bool IsEventAccepted(const Event& event) const override;

  Procedure procedure_;
};

}  // namespace velafon
