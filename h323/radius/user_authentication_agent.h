#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol.h"
#include "h323/radius/nas_table.h"

namespace velafon {

class RadiusMessage;

/// The well-known UDP port of a RADIUS server (RFC 2865 section 3).
inline constexpr uint32_t kRadiusPort = 1812;

/// The RADIUS server through which the gatekeeper verifies the endpoint. An Access-Request is
/// accepted if its User-Password is one of this host's addresses; only hosts in the NAS table get
/// any answer.
class UserAuthenticationAgent : public Protocol {
 public:
  explicit UserAuthenticationAgent(std::string name = "Dornak User Authentication Agent (RADIUS)");

  /// What the gatekeeper must call itself: the build setting VELAFON_NAS_IDENTIFIER.
  static std::string_view GetNASIdentifier();

  NASTable& GetNASTable() { return table_; }
  /// The table is looked at for each request, so there is nothing to bring up to date.
  void OnNASTableChanged() {}

  /// Opens the port.
  void Initialize() override;
  void OnDetach() override;

 private:
  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;
  void OnAccessRequest(const RadiusMessage& request);

  NASTable table_;
  ProtocolHandle<Protocol> codec_;
  ProtocolHandle<Protocol> transport_;
};

}  // namespace velafon
