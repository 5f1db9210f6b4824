#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol.h"
#include "h323/h245/h245_entity.h"

namespace velafon {

class H245ChannelEntity;

/// How long a peer has to answer each kind of request. The rest of the call waits on a peer no
/// longer than these.
inline constexpr uint32_t kT101Ms = 30000;  // capabilities
inline constexpr uint32_t kT103Ms = 30000;  // logical channels
inline constexpr uint32_t kT105Ms = 30000;  // round-trip delay
inline constexpr uint32_t kT106Ms = 30000;  // master/slave determination
inline constexpr uint32_t kT108Ms = 30000;  // request channel close

/// The layer that runs the H.245 procedures of one call, between the call and
/// ProtocolH245MessageCodec. It takes H245PrimitiveEvents from above and answers with others.
/// Messages that no procedure wants pass through, such as EndSessionCommand and user input.
class ProtocolH245 : public Protocol {
 public:
  explicit ProtocolH245(std::string name = "H.245 Multimedia System Control Protocol");

  /// A channel's entities are made when it is first named, and then serve its number for good.
  const H245ChannelEntity* FindEntity(H245EntityKind kind, uint32_t channelNumber) const;

 private:
  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;
  bool DispatchToEntities(EventPtr& event) override;
  std::vector<H245ChannelEntity*> GetChannelEntities(uint32_t channelNumber) const;

  void OnPrimitive(const H245PrimitiveEvent& primitive);
  /// False if the message is not to be dispatched.
  bool OnMessage(const H245MessageEvent& message);
  /// Whether the phone has opened, or is opening, a channel of that number.
  bool HasOutgoingChannel(uint32_t channelNumber) const;
  /// Sends a response that names only the channel and, where one is given, a cause.
  void Answer(std::string_view response, uint32_t channelNumber, std::string_view cause = {});

  template <typename T, typename... Timeout>
  void ProvideEntity(uint32_t channelNumber, Timeout... timeoutMs);

  std::vector<Entity*> sessionEntities_;
  std::multimap<uint32_t, H245ChannelEntity*> channelEntities_;  // By channel number.
};

}  // namespace velafon
