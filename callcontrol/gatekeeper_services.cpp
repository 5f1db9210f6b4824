/*
 * Registers the phone with a gatekeeper and carries the calls' admission and disengage requests to
 * it. Events of the RAS client drive the work: OnRASClientEvent finds the event in a table of
 * texts and effects, then logs it, updates the options, tells the client, and sends or fails the
 * admission requests that waited for the outcome. A registration that the gatekeeper ended is
 * renewed with the help of renewing_ and renewalTimer_, which StopRenewing resets together. The
 * gatekeeper's password goes to a RADIUS agent, which exists only if its port was free at the
 * start.
 */
#include "callcontrol/gatekeeper_services.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "callcontrol/endpoint_description.h"
#include "callcontrol/protocol_phone.h"
#include "core/local_address.h"
#include "core/log_colors.h"
#include "core/options.h"
#include "core/protocol_driver.h"
#include "core/protocol_udp.h"
#include "core/timeouts.h"
#include "h323/alias_address.h"
#include "h323/call/protocol_h323_call.h"
#include "h323/ras/ras_answer.h"
#include "platform/text.h"

namespace velafon {
namespace {

using enum RASClientEventType;

// Single bits, so that a reaction can combine them: a failed registration has 1 + 2 + 4 + 8 = 15,
// which shows an alert, drops the waiting admissions and turns the gatekeeper off.
enum Effect : uint32_t {
  kNoEffect = 0,
  kShow = 1,
  kAlert = 2,
  kDropAdmissions = 4,
  kDisableGatekeeper = 8,
  kRegisterAgain = 16,
};

struct Reaction {
  RASClientEventType event;
  std::string_view text;
  uint32_t effects;
};

// An event type without a row here is ignored altogether, even by the log. The alert bit is read
// only together with kShow.
constexpr Reaction kReactions[] = {
    {kInitialized, "Initialized", kNoEffect},
    {kUninitializing, "Uninitializing...", kShow | kDropAdmissions},
    {kRegistering, "Registering on Gatekeeper...", kShow},
    {kRegistered, "Registered on Gatekeeper", kShow},
    {kRegistrationCancelled, "Registration procedure cancelled.",
     kDropAdmissions | kDisableGatekeeper},
    {kRegistrationFailed, "Registration procedure failed. Gatekeeper usage disabled.",
     kShow | kAlert | kDropAdmissions | kDisableGatekeeper},
    {kUnregistrationStarted, "Unregistration procedure started", kShow | kDropAdmissions},
    {kUnregistered, "Unregistered", kShow | kDropAdmissions},
    {kUnregistrationCancelled, "Unregistration procedure cancelled", kNoEffect},
    {kUnregistrationFailed, "Unregistration procedure failed", kShow},
    {kReregistrationCancelled, "Reregistration procedure cancelled", kNoEffect},
    {kReregistrationFailed, "Reregistration procedure failed. Gatekeeper usage disabled.",
     kShow | kAlert | kDisableGatekeeper},
    // The user is told as of a failed registration, since the phone did not ask for it.
    {kUnregisteredByGatekeeper, "Unregistered", kShow | kAlert | kDropAdmissions | kRegisterAgain},
};

// The recognised prefix is cut from the alias, so that the log shows the bare name or number with
// its kind in parentheses.
std::string DescribeAlias(std::string_view alias) {
  std::string_view kind;
  if (ConsumePrefix(alias, kH323IDAliasPrefix)) {
    kind = "H.323 ID";
  } else if (ConsumePrefix(alias, kE164AliasPrefix)) {
    kind = "E.164";
  }
  return Format("%s\" (%s)", Green(Format("\"%s", alias)), kind);
}

}  // namespace

GatekeeperServices::GatekeeperServices(CProtocolPhone& phone) : phone_(phone) {
  client_.GetEndpointParameters().SetEndpointVendor(BuildVendorIdentifier());
  client_.Initialize();
  client_.AddListener(this);
  phone_.LogInfo() << "H.323 initialized";
  CreateAuthenticationAgent();
}

// The order matters. The renewal timer's callback holds this object, so it is stopped first. The
// listener goes before the unregistration, whose events would otherwise reach an object being
// destroyed. Waiting admissions are failed while the RAS client is still up.
GatekeeperServices::~GatekeeperServices() {
  StopRenewing();
  client_.RemoveListener(this);
  if (IsRegistered()) {
    Unregister();
  }
  DropAdmissionRequests();
  client_.Uninitialize();
  agent_.MarkDeadAndForget();
}

void GatekeeperServices::CreateAuthenticationAgent() {
  // The temporary socket only probes the port. It is destroyed at the end of this condition, so
  // the port is free again when the agent is attached. If the probe fails, agent_ stays empty and
  // ShareSecretWithGatekeeper does nothing.
  if (!ProtocolUDP(kRadiusPort, "RADIUS Server Presence Test", false).HasSocket()) {
    phone_.LogInfo()
        << "User authentication agent not created: another RADIUS server is already running";
    return;
  }
  agent_ = phone_.GetDriver()->Attach(std::make_unique<UserAuthenticationAgent>());
  phone_.LogInfo() << "User authentication agent created";
}

// Renewals call Register directly instead, because this would clear the renewing_ flag they depend
// on.
bool GatekeeperServices::StartRegistration() {
  StopRenewing();
  return Register();
}

bool GatekeeperServices::Register() {
  const Options& options = GetOptions();
  // Comes before the request, so that the agent already knows the password when the gatekeeper
  // reacts to the registration.
  ShareSecretWithGatekeeper(options.GatekeeperPassword);
  return controller_.Register({
      .gatekeeper = options.GatekeeperAddress,
      .h323ID = options.UseGatekeeperAccount ? options.GatekeeperAccount : "",
      .e164Number = options.UseGatekeeperPhone ? options.GatekeeperPhone : "",
      .callSignallingAddress = GetLocalTransportAddressFor(options.GatekeeperAddress).address,
      .callSignallingPort = phone_.GetCallSignallingPort(),
  });
}

bool GatekeeperServices::Unregister() {
  StopRenewing();
  // An empty password leaves the agent's table empty.
  ShareSecretWithGatekeeper("");
  return controller_.Unregister();
}

// Replaces the whole table, so that it holds at most one entry, for the gatekeeper now in the
// options. The agent is told even if the table ends up empty.
void GatekeeperServices::ShareSecretWithGatekeeper(const std::string& password) {
  if (!agent_) {
    return;
  }
  agent_->GetNASTable().RemoveAll();
  if (!password.empty()) {
    agent_->GetNASTable().SetAt(NASEntry::FromPassword(GetOptions().GatekeeperAddress, password));
  }
  agent_->OnNASTableChanged();
}

bool GatekeeperServices::IsRegistrationPending() const {
  return controller_.GetState() == RASRegistrationState::kRegistering ||
         controller_.GetState() == RASRegistrationState::kWillRegister;
}

// True means that the request was sent or is waiting, not that it was granted. A failed send is
// reported twice, through Fail and by the result; a request turned down because no registration
// exists or is pending, or because it is invalid, is reported by the result alone.
bool GatekeeperServices::RequestAdmission(const CQueuedAdmission& admission) {
  if (IsRegistered()) {
    const bool sent = admission.Send(client_);
    if (!sent) {
      admission.Fail();
    }
    return sent;
  }
  if (!IsRegistrationPending() || !admission.IsValid()) {
    return false;
  }
  admissionQueue_.push_back(admission);
  return true;
}

bool GatekeeperServices::Disengage(ProtocolId callId, const CallAdmissionRecord& record) {
  RASRequest* request = IsRegistered() ? client_.CreateRASRequest("DRQ") : nullptr;
  if (!request) {
    return false;
  }
  request->GetBody()["disengageReason"].Select("normalDrop");
  return SendCallRequest(*request, callId, record, kRASDisengage);
}

void GatekeeperServices::FlushAdmissionRequests() {
  // The queue is emptied before the loop starts, so a request that RequestAdmission queues again
  // lands in the new queue and does not disturb the iteration.
  for (const CQueuedAdmission& admission : std::exchange(admissionQueue_, {})) {
    RequestAdmission(admission);
  }
}

// Tells the waiting requests that they failed, so that their calls are not left waiting for a
// registration that will not come.
void GatekeeperServices::DropAdmissionRequests() {
  for (const CQueuedAdmission& admission : std::exchange(admissionQueue_, {})) {
    admission.Fail();
  }
}

bool GatekeeperServices::KeepRenewing() {
  // As long as the RAS client's own re-registration timer can run, and no longer.
  const uint32_t intervalMs = SecondsToTimeout(client_.GetReregistrationInterval());
  // A gatekeeper that refuses is not asked again, as when it refuses a re-registration.
  if (!renewing_ || client_.WasRegistrationRejected() || client_.GetDisableGatekeeperOnFailure() ||
      intervalMs == 0 || phone_.IsClosing()) {
    return false;
  }
  phone_.LogInfo() << Blue("RAS:") << " Registration procedure failed. Will try again in "
                   << intervalMs / kMsPerSecond << " second(s)";
  // Calls do not wait through the interval: their requests fail now, and the queue is free for the
  // next attempt.
  DropAdmissionRequests();
  renewalTimer_ = MessageLoop::Current().SetTimer(intervalMs, [this] {
    // This timer has fired, so its id is forgotten first; StopRenewing would otherwise try to kill
    // it later.
    renewalTimer_ = MessageLoop::kNoTimer;
    if (!phone_.IsClosing()) {
      Register();
    }
  });
  // Needed here because OnRASClientEvent returns early after a renewal is arranged and skips its
  // own check.
  phone_.CheckExitReady();
  return true;
}

void GatekeeperServices::StopRenewing() {
  renewing_ = false;
  if (renewalTimer_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(std::exchange(renewalTimer_, MessageLoop::kNoTimer));
  }
}

void GatekeeperServices::OnRASClientEvent(RASClientEventType type, RASClient& /*client*/) {
  const Reaction* reaction = std::ranges::find(kReactions, type, &Reaction::event);
  if (reaction == std::end(kReactions)) {
    return;
  }
  // While renewal goes on, the failure stays hidden: the gatekeeper option is left on and the
  // client is not told.
  if (type == kRegistrationFailed && KeepRenewing()) {
    return;
  }
  // A failure gets here only if KeepRenewing declined it, so these three outcomes end the renewal.
  if (type == kRegistered || type == kRegistrationFailed || type == kRegistrationCancelled) {
    renewing_ = false;
  }
  std::string details;
  if (type == kInitialized) {
    details = ApplyReregistrationOptions();
  } else if (type == kRegistered) {
    details = DescribeRegistration();
    // The counterpart of kDisableGatekeeper: a success turns the option on, even if an earlier
    // failure had turned it off.
    GetOptions().UseGatekeeper = true;
    FlushAdmissionRequests();
  }
  phone_.LogInfo() << Blue("RAS:") << " " << reaction->text << details;

  if (reaction->effects & kDisableGatekeeper) {
    GetOptions().UseGatekeeper = false;
  }
  // A registration that could not even be sent ends without an event of its own.
  if ((reaction->effects & kDropAdmissions) || IsFinished()) {
    DropAdmissionRequests();
  }
  // The client gets the fixed text alone; the details go only to the log.
  if (IPhoneClient* client = phone_.GetClient(); client && (reaction->effects & kShow)) {
    client->OnGatekeeperRegistrationStatus(reaction->text, reaction->effects & kAlert);
  }
  // As after any registration that failed while one was wanted, and after the user has been told.
  if ((reaction->effects & kRegisterAgain) && !phone_.IsClosing()) {
    // Cancels a timer left from an earlier renewal. It also clears the flag, so the flag must be
    // set after this call and before Register.
    StopRenewing();
    renewing_ = true;
    Register();
  }
  phone_.CheckExitReady();
}

std::string GatekeeperServices::ApplyReregistrationOptions() {
  Options& options = GetOptions();
  // KeepRenewing reads this setting back, so any action other than "keep trying" also rules out
  // renewals.
  client_.SetDisableGatekeeperOnFailure(options.ReRegFailAction != kReRegKeepTrying);
  // An interval of zero or less switches the option itself off, and the client's own interval then
  // stays as it is. With 60 and the option on, the log line ends in "every 60 second(s)".
  if (options.RegTTL <= 0) {
    options.UseRegTTL = false;
  }
  if (!options.UseRegTTL) {
    return {};
  }
  client_.SetReregistrationInterval(options.RegTTL);
  return Format(". Will re-register every %u second(s)", options.RegTTL);
}

std::string GatekeeperServices::DescribeRegistration() const {
  std::vector<std::string> aliases;
  for (const std::string& alias : client_.GetAliases()) {
    aliases.push_back(DescribeAlias(alias));
  }
  return Format(" at %s as %s", client_.GetGatekeeperAddress().ToText(), Join(aliases, ", "));
}

// Only these two requests get an answer from here. A null answer, as for an InfoRequest while
// there is no RAS address, means that nothing is sent.
void GatekeeperServices::OnRASMessage(const RASMessageEvent& event) {
  ASN1ValuePtr answer;
  if (const ASN1View request = event.View()["infoRequest"]) {
    answer = BuildInfoRequestResponse(client_, request);
  } else if (event.View()["disengageRequest"]) {
    answer = AnswerDisengageRequest(event.View());
  }
  if (answer) {
    client_.AnswerRASMessage(event, std::move(answer));
  }
}

// The gatekeeper may end a call itself (H.225.0 clause 7.10.2). It has closed its record of the
// call then, and a call that it does not name is gone already.
ASN1ValuePtr GatekeeperServices::AnswerDisengageRequest(ASN1View message) {
  if (!IsRegistered()) {
    return BuildRASAnswer(message, "disengageReject", "notRegistered");
  }
  const ASN1View request = message["disengageRequest"];
  // Calls of other kinds fail the cast and are passed over. The loop ends at the first match, so
  // one request ends at most one call.
  for (const ProtocolId id : phone_.GetCallIds()) {
    auto* call = dynamic_cast<ProtocolH323Call*>(CProtocolPhone::FindCall(id));
    if (call && call->GetAdmissionRecord().IsNamedBy(request)) {
      call->OnDisengagedByGatekeeper();
      break;
    }
  }
  return BuildRASAnswer(message, "disengageConfirm");
}

}  // namespace velafon
