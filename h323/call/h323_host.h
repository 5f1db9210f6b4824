#pragma once

#include <string_view>

#include "asn1/view.h"
#include "call/gateway_sequence.h"
#include "core/ip_address_port.h"
#include "core/protocol.h"
#include "platform/ref.h"

namespace velafon {

class CallAdmissionRecord;
class RefusedCalls;
struct ParsedAddressH323;

/// What an H.323 call needs of the call manager. The protocol that owns the call implements it, as
/// a public base.
class IH323Host {
 public:
  /// With the gatekeeper.
  virtual bool IsRegistered() const = 0;
  virtual bool IsRegistrationPending() const = 0;
  /// Of the registration, made or under way; all zero without one.
  virtual IPAddressPort GetGatekeeperAddress() const = 0;

  /// After true the call hears the outcome as RASResultEvents from above. `destination` is null for
  /// an incoming call. It and the record last only as long as the call does.
  virtual bool RequestAdmission(ProtocolId callId, const CallAdmissionRecord& record,
                                const ParsedAddressH323* destination) = 0;
  virtual bool Disengage(ProtocolId callId, const CallAdmissionRecord& record) = 0;

  /// An H.225.0 EndpointType that describes this phone.
  virtual ASN1ValuePtr BuildEndpointType() const = 0;

  /// Calls the number through the next gateway of the sequence. The new call; 0 on failure.
  virtual ProtocolId DialGatewayHunting(std::string_view number,
                                        Ref<IGatewaySequence> sequence) = 0;
  /// While the phone closes, a hunt ends with the call that fails, and says nothing.
  virtual bool IsClosing() const = 0;

  /// Whether the phone takes one more incoming call beside the calls that it has; if not, the
  /// caller hears that it is busy.
  virtual bool HasRoomForCall() const = 0;
  /// What the log says of the H.323 callers that heard so.
  virtual RefusedCalls& GetRefusedCalls() = 0;

 protected:
  ~IH323Host() = default;
};

}  // namespace velafon
