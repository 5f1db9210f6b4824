#pragma once

#include <string>
#include <vector>

#include "callcontrol/queued_admission.h"
#include "core/protocol.h"
#include "core/subsystem_registry.h"
#include "h323/radius/user_authentication_agent.h"
#include "h323/ras/ras_client.h"
#include "h323/ras/ras_registration_controller.h"
#include "platform/message_loop.h"

namespace velafon {

class CProtocolPhone;

/// The call manager's dealings with the gatekeeper: registration as the options ask, admission and
/// disengage for the calls, answers to the gatekeeper's questions, and news of it all for the log
/// and the user.
class GatekeeperServices : private RASClientListener {
 public:
  /// Brings up the RAS client and, if its port is free, the RADIUS responder.
  explicit GatekeeperServices(CProtocolPhone& phone);
  ~GatekeeperServices() override;

  /// A registration that the user or the options ask for; it ends what was being renewed.
  bool StartRegistration();
  bool Unregister();
  bool IsRegistered() const { return client_.IsRegistered(); }
  bool IsRegistrationPending() const;
  IPAddressPort GetGatekeeperAddress() const { return client_.GetGatekeeperAddress(); }
  /// There is no registration, and none is being made or ended.
  bool IsFinished() const { return client_.IsIdle() && !IsRegistrationPending(); }

  /// While the registration is pending, the request waits for it.
  bool RequestAdmission(const CQueuedAdmission& admission);
  bool Disengage(ProtocolId callId, const CallAdmissionRecord& record);

 private:
  bool Register();
  /// A registration that the gatekeeper ended and the phone renews failed: with "Keep trying" it
  /// is tried again at the re-registration interval while no gatekeeper answers, as a
  /// re-registration would be. False if it is to end as a first registration that fails.
  bool KeepRenewing();
  void StopRenewing();
  void CreateAuthenticationAgent();
  void ShareSecretWithGatekeeper(const std::string& password);
  void FlushAdmissionRequests();
  void DropAdmissionRequests();
  void OnRASClientEvent(RASClientEventType type, RASClient& client) override;
  void OnRASMessage(const RASMessageEvent& event) override;
  ASN1ValuePtr AnswerDisengageRequest(ASN1View message);
  std::string ApplyReregistrationOptions();
  std::string DescribeRegistration() const;

  CProtocolPhone& phone_;
  RASClient client_;
  RASRegistrationController controller_{client_};
  SubsystemRegistration controllerRegistration_{kRASRegistrationControllerName, &controller_};
  SubsystemRegistration clientRegistration_{kRASClientName, &client_};
  ProtocolHandle<UserAuthenticationAgent> agent_;
  std::vector<CQueuedAdmission> admissionQueue_;
  /// The registration being made renews one that the gatekeeper ended.
  bool renewing_ = false;
  MessageLoop::TimerId renewalTimer_ = MessageLoop::kNoTimer;
};

}  // namespace velafon
