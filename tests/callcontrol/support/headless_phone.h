#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/gateways/gateway_profile_executive.h"
#include "callcontrol/phone_services.h"
#include "callcontrol/protocol_phone.h"
#include "core/protocol_driver_timer.h"
#include "tests/sound/running_engine.h"

namespace velafon::test {

/// A whole phone but for its window, in whose place it keeps a record. It needs CoreServices, and
/// starts with the options as they are when the loop next runs.
class HeadlessPhone : private IPhoneClient, private IUserInterface {
 public:
  HeadlessPhone();
  ~HeadlessPhone() override;

  CProtocolPhone* operator->() const { return phone_; }

  /// The call's status line; empty if there is no such call.
  std::string StatusOf(ProtocolId callId) const;
  /// Whether sound flows in both directions.
  static bool IsTalking(ProtocolId callId);

  /// Runs as soon as the phone can dial.
  std::function<void()> onInitialized = [] {};

  std::vector<ProtocolId> created;
  std::vector<ProtocolId> incoming;
  /// Every kCallEnded, so that a second one for a call shows.
  std::multimap<ProtocolId, EndReason> ended;
  /// What the user was shown.
  std::vector<std::string> messages;
  int readyToExit = 0;

 private:
  void OnInitialized() override { onInitialized(); }
  void OnCallCreated(ProtocolId callId) override { created.push_back(callId); }
  void OnIncomingCall(ProtocolId callId) override { incoming.push_back(callId); }
  void OnCallAccepted(ProtocolId /*callId*/) override {}
  void OnCallUpdated(ProtocolId /*callId*/) override {}
  void OnCallDestroyed(ProtocolId /*callId*/) override {}
  void OnCallEnded(ProtocolId callId, const EndReason& reason) override {
    ended.emplace(callId, reason);
  }
  void OnReadyToExit() override { ++readyToExit; }
  void OnGatekeeperRegistrationStatus(std::string_view text, bool alert) override;
  void OnSIPProxyRegistrationStatus(std::string_view text, bool alert) override;
  void ShowMessage(std::string_view text, MessageType type) override;

  RunningEngine engine_;
  CGatewayProfileExecutive gateways_;
  SubsystemRegistration gatewaysRegistration_{kGatewayProfileExecutiveName, &gateways_};
  SubsystemRegistration clientRegistration_{kPhoneClientName, this};
  SubsystemRegistration interfaceRegistration_{kUserInterfaceName, this};
  PhoneServices services_;
  ProtocolDriverTimer driver_;
  CProtocolPhone* phone_;
};

}  // namespace velafon::test
