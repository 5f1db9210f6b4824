#pragma once

#include <string>
#include <string_view>

#include "asn1/view.h"
#include "core/event.h"
#include "core/ip_address_port.h"
#include "h323/call_admission_record.h"
#include "h323/call_end_reason.h"

namespace velafon {

/// Whom an outgoing call's SETUP addresses.
struct SetupDestination {
  enum class Route { kDirect, kGateway, kGatekeeper };

  Route route = Route::kDirect;
  /// The called AliasAddress, or null.
  ASN1ValuePtr alias;
  /// The host that the signalling connection goes to.
  uint32_t address = 0;
  /// The E.164 number, if one was dialled; it becomes the Called party number.
  std::string calledPartyNumber;
};

/// What EntityH225CallSignalling needs of the call that it lives in.
class ICallSignallingUser {
 public:
  virtual CallAdmissionRecord& GetAdmissionRecord() = 0;
  /// A new EndpointType that describes this phone.
  virtual ASN1ValuePtr GetEndpointType() const = 0;
  virtual SetupDestination GetSetupDestination() const = 0;
  /// Only its port is announced.
  virtual IPAddressPort GetListeningH245Address() const = 0;
  /// The phone's own address as the peer reaches it.
  virtual IPAddressPort GetAnnouncedAddress() const = 0;

  /// Posts the event into the call's ProtocolQ931 from above, if there is one.
  virtual void SendToQ931(EventPtr event) = 0;

  /// Only the first reason counts.
  virtual bool SetEndReasonCode(H323CallEndReason reason, std::string_view details) = 0;
  virtual bool Hangup() = 0;
  /// Called with the caller's SETUP. False if the call is to be refused because the phone has all
  /// the calls it takes, which the log is told of; otherwise the call holds its place among them
  /// from now on.
  virtual bool TakeOfferedCall() = 0;
  virtual void OnCallSignallingConnected() = 0;
  /// `error` is an errno value, or 0 if the peer closed in order.
  virtual void OnCallSignallingDisconnected(int error) = 0;

 protected:
  ~ICallSignallingUser() = default;
};

}  // namespace velafon
