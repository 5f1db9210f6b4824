#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/protocol.h"
#include "core/protocol_udp.h"
#include "core/subsystem_registry.h"
#include "h323/ras/ras_client.h"

namespace velafon {

class EntityRASClient;

/// The top of the RAS client's stack, above the codec and the UDP socket that it makes. It hands
/// each message from the gatekeeper to the request that it answers, or to the client's listeners.
class ProtocolRASClient : public Protocol {
 public:
  ProtocolRASClient(RASClient& owner, std::string name);

  /// Tells the owner that the channel is ready, even if no socket could be had.
  void Initialize() override;
  void OnDetach() override;

  /// 0 without a socket.
  uint32_t GetLocalRASPort() const { return transport_ ? transport_->GetLocalAddress().port : 0; }

  void PostToCodec(std::unique_ptr<RASMessageEvent> event);
  void RouteRASMessage(std::unique_ptr<RASMessageEvent> event);

  void SetEntityState(RASClientState state);
  void SetReregistrationTimer(bool on);
  void OnReregistrationTimer() { owner_.OnReregistrationTimer(); }

 private:
  void CreateLowerLayers();

  RASClient& owner_;
  EntityRASClient& entity_;
  ProtocolHandle<Protocol> codec_;
  ProtocolHandle<ProtocolUDP> transport_;
  std::unique_ptr<SubsystemRegistration> transportRegistration_;
};

inline constexpr SubsystemName<ProtocolUDP> kRASUDPName{"RAS.UDP"};

}  // namespace velafon
