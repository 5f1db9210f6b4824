#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "asn1/builder.h"
#include "h323/ras/ras_client.h"

namespace velafon {

/// What a request does to the registration.
enum class RASProcedure { kNone, kRegistration, kReregistration, kUnregistration };

/// One of the requests that the RAS client can build.
struct RASRequestKind {
  /// Null for an unknown name.
  static const RASRequestKind* Find(std::string_view name);

  std::string_view name;
  std::string_view protocolName;
  /// Of RasMessage.
  std::string_view alternative;
  /// Nothing for a request that may be made in any state. It carries the first RAS address.
  std::optional<RASClientState> requiredState;
  uint32_t timeoutMs;
  uint32_t transmissions;
  /// Sets all components but the sequence number.
  void (*fill)(ASN1Slot body, const RASClient& client);
  RASProcedure procedure = RASProcedure::kNone;
};

}  // namespace velafon
