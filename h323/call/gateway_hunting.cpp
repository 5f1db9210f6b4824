/*
 * Tries the gateways left in a sequence one after another until a call can be created, and reports
 * an error to the user if none can.
 */
#include "h323/call/gateway_hunting.h"

#include "call/user_interface.h"
#include "core/format.h"

namespace velafon {

ProtocolId DialNextGateway(IH323Host& host, std::string_view number,
                           const Ref<IGatewaySequence>& gateways) {
  // The count is read once, so three remaining gateways give at most three attempts.
  for (size_t left = gateways->GetCount(); left > 0; --left) {
    if (const ProtocolId callId = host.DialGatewayHunting(number, gateways)) {
      return callId;
    }
  }
  ReportToUser(Format(R"(Failed to place a call to "%s" using gateway profile "%s")", number,
                      gateways->GetName()),
               MessageType::kError);
  return 0;
}

}  // namespace velafon
