#pragma once

#include <string>
#include <vector>

#include "callcontrol/queued_admission.h"
#include "core/protocol.h"
#include "core/subsystem_registry.h"
#include "h323/radius/user_authentication_agent.h"
#include "h323/ras/ras_client.h"
#include "h323/ras/ras_registration_controller.h"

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
};

}  // namespace velafon
