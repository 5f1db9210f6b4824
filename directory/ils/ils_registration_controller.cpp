#include "directory/ils/ils_registration_controller.h"

#include <utility>

#include "core/format.h"
#include "core/ip_address_port.h"
#include "core/local_address.h"
#include "directory/ils/ils_entry.h"
#include "directory/ils/ils_person.h"
#include "directory/ldap/ldap_port.h"

namespace velafon {
namespace {

using enum ILSRegistrationState;
using enum ILSRegistrationController::Error;
using EventKind = ILSRegistrationEventType;

constexpr NamedCode kStateNames[] = {
    {kNotRegistered, "NotRegistered"}, {kRegistering, "Registering"},   {kRegistered, "Registered"},
    {kUnregistering, "Unregistering"}, {kWillRegister, "WillRegister"}, {kClosed, "Closed"},
};

constexpr NamedCode kStatusTexts[] = {
    {kNotRegistered, "Not registered"},          {kRegistering, "Registering on %s ..."},
    {kRegistered, "Registered on %s"},           {kUnregistering, "Unregistering from %s ..."},
    {kWillRegister, "Re-registering to %s ..."}, {kClosed, "ILS Support Terminated"},
};

constexpr NamedCode kErrorNames[] = {
    {kNoError, "no error"},
    {kInvalidState, "invalid state"},
    {kNoClient, "ILS Client is not set"},
    {kNoObject, "ILS Object was not created"},
    {kCannotCreateObject, "failed to create ILS Object"},
    {kObjectError, "ILS Object error"},
    {kInvalidServerAddress, "invalid ILS Server address"},
    {kUpdateFailed, "failed to Update ILS information"},
    {kInternalError, "internal error"},
    {kInvalidParameter, "invalid parameter"},
};

}  // namespace

ILSRegistrationController::ILSRegistrationController(ILSClient& client)
    : LastError(kErrorNames), client_(&client) {
  client.AddListener(this);
}

void ILSRegistrationController::SetFromOptions(const Options& options) {
  person_ = DescribeUser(options);
}

bool ILSRegistrationController::Register(std::string_view host, uint32_t port,
                                         std::function<void()> failed) {
  if (host.empty()) {
    return FailToResolve(host);
  }
  if (const std::optional<uint32_t> address = ParseDottedQuad(host)) {
    return Register(IPAddressPort{*address, port});
  }
  serverLookUp_ = std::make_unique<AddressLookUp>(
      std::string(host), [this, name = std::string(host), port,
                          failed = std::move(failed)](const std::vector<uint32_t>& addresses) {
        const bool registering = addresses.empty()
                                     ? FailToResolve(name)
                                     : Register(IPAddressPort{addresses.front(), port});
        if (!registering && failed) {
          failed();
        }
      });
  return true;
}

bool ILSRegistrationController::FailToResolve(std::string_view host) {
  return Fail(kInvalidServerAddress,
              Format("operation Register, failed to resolve address %s", host));
}

bool ILSRegistrationController::Register(IPAddressPort server) {
  serverLookUp_ = nullptr;
  server.port = LDAPPortOrDefault(server.port);
  if (state_ == kClosed) {
    return Fail(kInvalidState, "operation Register, in state Closed");
  }
  if (state_ == kRegistering || state_ == kRegistered) {
    object_->Unregister();
  }
  if (object_ && object_->GetState() == ILSObjectState::kUnregistering) {
    pendingServer_ = server;
    SetState(kWillRegister);
    return true;
  }
  return StartRegistration(server);
}

bool ILSRegistrationController::StartRegistration(IPAddressPort server) {
  if (!client_) {
    return Fail(kNoClient, "operation Register");
  }
  currentServer_ = server;
  ReleaseObject();
  object_ = client_->CreateObject();
  object_->AddListener(this);
  object_->Attributes() = person_;
  // Callers find the user at the address by which the directory reaches the phone.
  object_->Attributes().SetValue("sipaddress",
                                 FormatILSAddress(GetLocalTransportAddressFor(server).address));
  object_->SetServerAddress(server);
  if (!object_->Register()) {
    if (state_ != kNotRegistered) {
      SetState(kNotRegistered);
    }
    return Fail(kObjectError, Format("operation Register, failed to register on ILS Server (ILS "
                                     "Object reported error: %s)",
                                     object_->GetLastErrorText()));
  }
  SetState(kRegistering);
  Notify({EventKind::kRegistering});
  return true;
}

bool ILSRegistrationController::Unregister() {
  serverLookUp_ = nullptr;
  if (state_ == kClosed) {
    return Fail(kInvalidState, "operation Unregister in state Closed");
  }
  if (state_ == kNotRegistered || state_ == kUnregistering) {
    return true;
  }
  const bool underWay = state_ == kWillRegister;
  SetState(kUnregistering);
  Notify({EventKind::kUnregistering});
  if (!underWay && object_ && !object_->Unregister()) {
    ReleaseObject();
    SetState(kNotRegistered);
  }
  return true;
}

void ILSRegistrationController::Close() {
  serverLookUp_ = nullptr;
  if (ILSClient* client = std::exchange(client_, nullptr)) {
    ReleaseObject();
    client->RemoveListener(this);
    SetState(kClosed);
    Notify({EventKind::kClosed});
  }
}

std::string ILSRegistrationController::GetStateName(ILSRegistrationState state) {
  return NameOf(kStateNames, state);
}

std::string ILSRegistrationController::GetStatusText() const {
  return Format(NameOf(kStatusTexts, state_), currentServer_.ToTextWithPort());
}

void ILSRegistrationController::ReleaseObject() {
  if (const Ref<ILSObject> object = std::move(object_)) {
    object->RemoveListener(this);
    object->Close();
  }
}

void ILSRegistrationController::OnILSClientEvent(ILSClientEvent event, ILSClient& /*client*/,
                                                 ILSObject* /*object*/) {
  if (event == ILSClientEvent::kClosed) {
    Close();
  }
}

void ILSRegistrationController::OnILSObjectEvent(const ILSObjectEvent& event,
                                                 ILSObject& /*object*/) {
  if (event.type == ILSObjectEventType::kRegistered && state_ == kRegistering) {
    SetState(kRegistered);
    Notify({EventKind::kRegistered});
  } else if (event.type == ILSObjectEventType::kRegistrationFailed) {
    Notify({EventKind::kRegistrationFailed});
  } else if (event.type == ILSObjectEventType::kUnregistered) {
    OnUnregistered(event.reason);
  } else if (event.type == ILSObjectEventType::kClosed) {
    ReleaseObject();
    if (state_ != kNotRegistered) {
      SetState(kNotRegistered);
      Notify({EventKind::kUnregistered});
    }
  }
}

void ILSRegistrationController::OnUnregistered(ILSUnregisteredReason reason) {
  if (state_ == kNotRegistered) {
    return;
  }
  const bool moving = state_ == kWillRegister;
  SetState(kNotRegistered);
  if (!moving) {
    Notify({EventKind::kUnregistered, reason});
  } else if (!Register(pendingServer_)) {
    Notify({EventKind::kUnregistered});
  }
}

void ILSRegistrationController::SetState(ILSRegistrationState state) {
  state_ = state;
  Notify({EventKind::kStateChanged});
}

void ILSRegistrationController::Notify(const ILSRegistrationEvent& event) {
  listeners_.Notify(&ILSRegistrationControllerListener::OnILSRegistrationEvent, event, *this);
}

}  // namespace velafon
