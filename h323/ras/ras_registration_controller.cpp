#include "h323/ras/ras_registration_controller.h"

#include <utility>

#include "core/format.h"
#include "h323/alias_address.h"
#include "h323/transport_address.h"

namespace velafon {
namespace {

using enum RASRegistrationState;
using Report = RASRegistrationControllerEventType;

constexpr NamedCode kStateTexts[] = {
    {kNotRegistered, "Not registered"},
    {kRegistering, "Registering on %s..."},
    {kRegistered, "Registered on %s"},
    {kWillRegister, "Will register on %s..."},
    {kUnregistering, "Unregistering from %s..."},
};

bool AddAliasIfGiven(RASClient& client, std::string_view prefix, const std::string& text) {
  return text.empty() || client.AddAlias(std::string(prefix) + text);
}

}  // namespace

RASRegistrationController::RASRegistrationController(RASClient& client) : client_(&client) {
  client.AddListener(this);
}

RASRegistrationController::~RASRegistrationController() {
  LeaveClient();
}

std::string RASRegistrationController::GetStateText() const {
  return Format(NameOf(kStateTexts, state_), parameters_.gatekeeper.ToText());
}

bool RASRegistrationController::Register(RASRegistrationParameters parameters) {
  if (!client_) {
    return false;
  }
  SetParameters(std::move(parameters));
  if (state_ == kRegistered) {
    return SendRequest("URQ", kWillRegister);
  }
  if (state_ == kNotRegistered && client_->GetState() != RASClientState::kNotInitialized) {
    return StartRRQ();
  }
  if (state_ == kRegistering) {
    CancelRRQ();
  }
  SetState(kWillRegister);
  return true;
}

bool RASRegistrationController::Unregister() {
  if (!client_) {
    return state_ == kNotRegistered;
  }
  if (state_ == kRegistered) {
    return SendRequest("URQ", kUnregistering);
  }
  if (state_ == kRegistering) {
    CancelRRQ();
  } else if (state_ == kWillRegister) {
    WithdrawRegistration();
  }
  return true;
}

// What the client is doing runs to its end; only the RRQ that was to follow is dropped.
void RASRegistrationController::WithdrawRegistration() {
  if (client_->IsIdle()) {
    Notify(Report::kRegistrationAbandoned);
    SetState(kNotRegistered);
    return;
  }
  parameters_.gatekeeper = client_->GetGatekeeperAddress();
  SetState(client_->GetState() == RASClientState::kRegistering ? kRegistering : kUnregistering);
}

void RASRegistrationController::OnRASClientEvent(RASClientEventType type, RASClient& /*client*/) {
  switch (type) {
    case RASClientEventType::kInitialized:
      if (state_ == kWillRegister) {
        SetState(kNotRegistered);
        StartRRQ();
      }
      break;
    case RASClientEventType::kUninitializing:
      LeaveClient();
      break;
    case RASClientEventType::kRegistered:
      OnRegistered();
      break;
    case RASClientEventType::kRegistrationCancelled:
    case RASClientEventType::kRegistrationFailed:
      OnClientIdle(Report::kRegistrationAbandoned);
      break;
    case RASClientEventType::kUnregistered:
    case RASClientEventType::kUnregisteredByGatekeeper:
    case RASClientEventType::kUnregistrationCancelled:
    case RASClientEventType::kUnregistrationFailed:
      OnClientIdle(Report::kUnregistered);
      break;
    default:
      break;
  }
}

void RASRegistrationController::OnRegistered() {
  if (state_ == kRegistering) {
    SetState(kRegistered);
    Notify(Report::kRegistered);
  }
}

void RASRegistrationController::OnClientIdle(Report report) {
  if (state_ == kWillRegister) {
    Notify(Report::kRegistrationAbandoned);
    SetState(kNotRegistered);
    StartRRQ();
  } else if (state_ != kNotRegistered) {
    ResetParameters();
    SetState(kNotRegistered);
    Notify(report);
  }
}

void RASRegistrationController::LeaveClient() {
  Notify(Report::kRegistrationAbandoned);
  if (RASClient* client = std::exchange(client_, nullptr)) {
    client->RemoveListener(this);
  }
}

void RASRegistrationController::SetParameters(RASRegistrationParameters parameters) {
  parameters_ = std::move(parameters);
  parameters_.gatekeeper.port = kGatekeeperRASPort;
  if (parameters_.callSignallingPort == 0) {
    parameters_.callSignallingPort = kCallSignallingPort;
  }
}

void RASRegistrationController::ResetParameters() {
  parameters_ = {};
  pendingRequest_ = {};
}

bool RASRegistrationController::ApplyParameters() {
  return client_->SetGatekeeperAddress(parameters_.gatekeeper) && client_->RemoveAllAliases() &&
         AddAliasIfGiven(*client_, kH323IDAliasPrefix, parameters_.h323ID) &&
         AddAliasIfGiven(*client_, kE164AliasPrefix, parameters_.e164Number) && ApplyAddresses();
}

bool RASRegistrationController::ApplyAddresses() {
  const uint32_t address = parameters_.callSignallingAddress;
  const uint32_t port = parameters_.callSignallingPort;
  if (address == 0) {
    return client_->CollectRASAddresses() && client_->CollectCallSignallingAddresses(port);
  }
  return client_->RemoveAllRASAddresses() &&
         client_->AddRASAddress({address, client_->GetRASPort()}) &&
         client_->RemoveAllCallSignallingAddresses() &&
         client_->AddCallSignallingAddress({address, port});
}

bool RASRegistrationController::StartRRQ() {
  if (ApplyParameters() && SendRequest("RRQ", kRegistering)) {
    return true;
  }
  ResetParameters();
  return false;
}

bool RASRegistrationController::SendRequest(std::string_view name, RASRegistrationState next) {
  RASRequest* request = client_->CreateRASRequest(name);
  if (!request) {
    return false;
  }
  if (!request->Send()) {
    request->Close();
    return false;
  }
  pendingRequest_ = request;
  SetState(next);
  return true;
}

void RASRegistrationController::CancelRRQ() {
  // If it has gone, the report of its end is on the way.
  if (pendingRequest_) {
    pendingRequest_->Cancel();
  }
}

void RASRegistrationController::SetState(RASRegistrationState state) {
  if (std::exchange(state_, state) != state) {
    Notify(Report::kStateChanged, static_cast<uint32_t>(state));
  }
}

void RASRegistrationController::Notify(Report type, uint32_t argument) {
  listeners_.Notify(&RASRegistrationControllerListener::OnRegistrationControllerEvent, type, *this,
                    argument);
}

}  // namespace velafon
