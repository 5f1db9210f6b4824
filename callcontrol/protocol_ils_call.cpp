#include "callcontrol/protocol_ils_call.h"

#include <utility>

#include "call/address_string_parsing_manager.h"
#include "callcontrol/protocol_phone.h"
#include "core/log_colors.h"
#include "core/options.h"
#include "directory/ils/ils_client.h"

namespace velafon {
namespace {

constexpr std::string_view kLogSource = "ILS";

}  // namespace

ProtocolILSCall::ProtocolILSCall(ProtocolId owner, std::string address, std::string name)
    : CProtocolCall(owner, std::move(address), std::move(name)),
      parsed_(ParseAddressAs<ParsedAddressILS>(GetAddressString())) {
  // Without a parsed address and a server the call is never marked as created. Other methods use
  // parsed_ unchecked, so they need a call that got past this point.
  if (!parsed_ || !ChooseServer()) {
    return;
  }
  Session().sessionType = kSessionTypeILS;
  Session().remoteName = parsed_->person;
  Session().status = "Initializing...";
  MarkCreated();
}

// A numeric address counts as a server even when there is no host name, so both are tested.
bool ProtocolILSCall::HasServer() const {
  return parsed_->server.IsNumeric() || !parsed_->server.GetHostName().empty();
}

bool ProtocolILSCall::ChooseServer() {
  HostAddressPort& server = parsed_->server;
  if (!HasServer()) {
    // The options supply address and port together. They may be empty too, which is why the test
    // is repeated below.
    server.Set(GetOptions().ServerAddress, GetOptions().ServerPort);
  }
  if (!HasServer()) {
    LogFailure() << "ILS server address unknown. Specify it in address string or in "
                    "\"ILS DIrectory\" options page";
    return false;
  }
  return true;
}

void ProtocolILSCall::Initialize() {
  CProtocolCall::Initialize();
  // The call may already have been hung up by the time the base class returns.
  if (terminated_) {
    return;
  }
  HostAddressPort& server = parsed_->server;
  if (server.NeedsLookUp()) {
    // The call is listed meanwhile; a hang-up drops the answer.
    serverLookUp_ = std::make_unique<AddressLookUp>(server.GetHostName(),
                                                    [this](const std::vector<uint32_t>& addresses) {
                                                      parsed_->server.TakeLookUp(addresses);
                                                      OnServerLookedUp();
                                                    });
    return;
  }
  OnServerLookedUp();
}

// Reached directly for a server that needs no lookup, and from the lookup's callback otherwise, so
// it has to check again for a hang-up and for a name that did not resolve.
void ProtocolILSCall::OnServerLookedUp() {
  if (terminated_) {
    return;
  }
  if (!parsed_->server.IsResolved()) {
    LogFailure() << "can't resolve ILS server name " << Green(parsed_->server.GetHostName());
    Hangup();
    return;
  }
  Log(LogLevel::kInfo, kLogSource, GetId())
      << "Outgoing call to " << Green(parsed_->person) << " using ILS server "
      << Green(parsed_->server.ToText());
  if (!StartLookUp()) {
    Hangup();
    return;
  }
  Session().remoteAddress = parsed_->server.GetAddress();
  SetStatus("Retrieving contact information...");
}

// On failure object_ and operation_ may stay set; the caller then hangs up, which releases them.
bool ProtocolILSCall::StartLookUp() {
  ILSClient* client = FindSubsystem(kILSClientName);
  if (!client) {
    LogFailure() << "subsystem \"" << Red(kILSClientName.text) << "\" not found";
    return false;
  }
  object_ = client->CreateObject();
  object_->SetServerAddress(parsed_->server.GetAddress());
  object_->AddListener(this);
  operation_ = object_->GetPersonAddress(parsed_->person);
  if (!operation_) {
    LogFailure() << "failed to request person address from ILS server, ILS Object reported error: "
                 << object_->GetLastErrorText();
    return false;
  }
  // Listening starts before Perform, so that an early answer is not missed.
  operation_->AddListener(this);
  if (!operation_->Perform()) {
    LogFailure() << "failed to request person address from ILS server, ILS Operation reported "
                    "error: "
                 << operation_->GetLastErrorText();
    return false;
  }
  return true;
}

// The exchange lets the ending run only once, so the end is announced once however many events
// lead here. Repeated calls still return true.
bool ProtocolILSCall::Hangup() {
  if (!std::exchange(terminated_, true)) {
    serverLookUp_ = nullptr;
    ReleaseILSObject();
    Session().status = "Terminating...";
    NotifyEnded();
  }
  return true;
}

void ProtocolILSCall::OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& /*object*/) {
  if (event.type == ILSObjectEventType::kClosed) {
    Hangup();
  }
}

void ProtocolILSCall::OnILSOperationEvent(const ILSOperationEvent& event,
                                          ILSOperation& /*operation*/) {
  using enum ILSOperationEventType;
  // Each of these ends our listening, so a success means that nobody was found.
  if (event.type == kPersonAddress) {
    OnPersonFound(event.address);
  } else if (event.type == kFailed || event.type == kSucceeded) {
    OnPersonNotFound();
  } else if (event.type == kClosed) {
    Hangup();
  }
}

void ProtocolILSCall::OnPersonFound(IPAddressPort address) {
  // A directory may list a person more than once: only the first entry is dialled.
  if (terminated_) {
    return;
  }
  Log(LogLevel::kInfo, kLogSource, GetId())
      << Blue("ILS") << ": server reported that user " << Green(GetAddressString())
      << " location is " << Green(address.ToTextWithPort());
  // The owner is found by id, since it may be gone or be something other than the phone; then
  // nothing is dialled and this call just ends.
  if (auto* phone = dynamic_cast<CProtocolPhone*>(FindById(GetOwnerId()))) {
    // The address and port are joined into an H.323 dial string, so port 1720 gives one ending in
    // ":1720".
    phone->Dial(Format("H323:IP:%s:%u", address.ToText(), address.port));
  }
  Hangup();
}

// Does not hang up: the call stays listed with its status for the user to see, until someone ends
// it.
void ProtocolILSCall::OnPersonNotFound() {
  Log(LogLevel::kError, kLogSource, GetId())
      << Red("ILS") << ": server " << Green(parsed_->server.ToText())
      << " can not determine location of user " << Green(parsed_->person);
  ReleaseILSObject();
  SetStatus("Failed to determine user location");
}

// Moving the references to locals empties the members first, so a nested call finds nothing to
// release, while the objects stay alive until this is done. The listener is removed before Close,
// so that closing does not come back as an event.
void ProtocolILSCall::ReleaseILSObject() {
  if (const Ref<ILSOperation> operation = std::move(operation_)) {
    operation->RemoveListener(this);
  }
  if (const Ref<ILSObject> object = std::move(object_)) {
    object->RemoveListener(this);
    object->Close();
  }
}

void ProtocolILSCall::SetStatus(std::string_view status) {
  Session().status = status;
  Notify(kCallUpdated);
}

// Returns the stream still open after the common opening words, and the caller appends the reason.
LogStream ProtocolILSCall::LogFailure() const {
  LogStream log = Log(LogLevel::kError, kLogSource, GetId());
  log << Red("Failed") << " to call to " << Green(GetAddressString()) << ": ";
  return log;
}

}  // namespace velafon
