#pragma once

#include <cstdint>
#include <string_view>

#include "call/gateway_sequence.h"

namespace velafon {

/// Gives the call manager the gateways to hunt through, read afresh from a profile's file.
class CGatewayProfileExecutive : public IGatewayProfileExecutive {
 public:
  enum Error : uint32_t { kNoError, kNoSequence };

  CGatewayProfileExecutive();

  Ref<IGatewaySequence> CreateGatewaySequence(std::string_view profilePath) override;
  Ref<IGatewaySequence> CreateGatewaySequenceFor(IPAddressPort gateway) override;
};

}  // namespace velafon
