#pragma once

#include <cstdint>
#include <string_view>

#include "h323/h245/h245_entity.h"

namespace velafon {

/// The channel that a primitive or a message is about; 0 if it is about none.
uint32_t GetChannelNumber(const Event& event);
/// Whether it is an OpenLogicalChannel with reverse parameters.
bool OpensBidirectionalChannel(const H245MessageEvent& message);

/// A signalling entity of one logical channel. It sees only that channel's primitives and messages,
/// and names the channel in all that it sends.
class H245ChannelEntity : public H245Entity {
 public:
  bool IsInProcedure() const { return GetState() != firstState_; }

 protected:
  H245ChannelEntity(Protocol& protocol, H245EntityKind kind, Code state, LogicalChannelId channel,
                    uint32_t timeoutMs = 0)
      : H245Entity(protocol, kind, state, timeoutMs), firstState_(state.value), channel_(channel) {}

  bool IsEventAccepted(const Event& event) const override;
  H245PrimitivePtr NewPrimitive(H245PrimitiveCode code) const override;
  Outgoing NewMessage(std::string_view kind, std::string_view name) const;

 private:
  uint32_t firstState_;
  LogicalChannelId channel_;
};

}  // namespace velafon
