#pragma once

#include <string_view>

#include "call/gateway_sequence.h"
#include "h323/call/h323_host.h"

namespace velafon {

/// Calls the number through the first of the remaining gateways that can be dialled at all. If
/// there is none it tells the user and gives 0.
ProtocolId DialNextGateway(IH323Host& host, std::string_view number,
                           const Ref<IGatewaySequence>& gateways);

}  // namespace velafon
