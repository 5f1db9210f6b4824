#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "call/address_string_parsing_manager.h"
#include "call/refused_calls.h"
#include "h323/call/h323_host.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/channels/logical_channel_services.h"
#include "tests/sound/running_engine.h"
#include "tests/support/core_services.h"

namespace velafon::test {

using CallHandle = ProtocolHandle<ProtocolH323Call>;

/// Plays the call manager for H.323 calls, and notes what they tell it. Its gatekeeper only counts
/// requests; the test posts the results.
class StandInPhone : public Protocol, public IH323Host {
 public:
  StandInPhone() : Protocol("Stand-in phone") {}

  /// On the call-signalling port.
  void Listen();
  /// Each is null if the call was not created.
  CallHandle Dial(const std::string& address);
  CallHandle Adopt(std::unique_ptr<ProtocolH323Call> call);

  bool IsRegistered() const override { return registered; }
  bool IsRegistrationPending() const override { return false; }
  IPAddressPort GetGatekeeperAddress() const override { return gatekeeper; }
  bool RequestAdmission(ProtocolId callId, const CallAdmissionRecord& record,
                        const ParsedAddressH323* destination) override;
  bool Disengage(ProtocolId callId, const CallAdmissionRecord& record) override;
  ASN1ValuePtr BuildEndpointType() const override;
  ProtocolId DialGatewayHunting(std::string_view number, Ref<IGatewaySequence> sequence) override;
  bool IsClosing() const override { return closing; }
  bool HasRoomForCall() const override { return true; }
  RefusedCalls& GetRefusedCalls() override { return refusedCalls; }

  bool answersAtOnce = false;
  bool registered = false;
  IPAddressPort gatekeeper;
  bool closing = false;
  int admissionRequests = 0;
  int disengageRequests = 0;
  RefusedCalls refusedCalls{"H.323", [] { return true; }};

  /// The call that was made last, in either direction.
  CallHandle newest;
  std::vector<uint32_t> notifications;
  /// In the order in which the calls ended.
  std::vector<EndReason> endings;

 private:
  EventPtr FilterEvent(EventPtr event, bool fromAbove) override;
};

/// All that H.323 calls need, with a phone that does not listen yet.
struct H323Services : CoreServices {
  H323Services();
  ~H323Services() { driver.DetachAll(); }

  RunningEngine engine;
  LogicalChannelServices channelServices;
  AddressStringParsingManager parsers;
  SubsystemRegistration parsersRegistration{kAddressStringParsingManagerName, &parsers};
  StandInPhone& phone = *driver.Attach(std::make_unique<StandInPhone>());
};

/// Both of the call's channels are open, and its sound is running in them.
bool HasAudioBothWays(const CallHandle& call);

}  // namespace velafon::test
