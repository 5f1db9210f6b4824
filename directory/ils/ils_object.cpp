#include "directory/ils/ils_object.h"

#include <algorithm>
#include <utility>

#include "core/format.h"
#include "core/id_map.h"
#include "core/timeouts.h"
#include "core/timer_manager.h"
#include "directory/ils/ils_client.h"
#include "directory/ils/ils_registration_operations.h"
#include "directory/ils/ils_search_operations.h"
#include "directory/ldap/ldap_text.h"

namespace velafon {
namespace {

using enum ILSObjectState;
using EventKind = ILSObjectEventType;

constexpr uint32_t kILSProtocolVersion = 2;
/// What ILS servers take for "any text", in place of "*".
constexpr char kWildcard = '%';

constexpr const char* ILSDirectoryListAttributeNames[] = {
    "sFlags",   "cn",           "givenname",    "surName",
    "location", "ilsA26214430", "ilsA32833566", "ilsA32964638",
};

constexpr NamedCode kStateNames[] = {
    {kNotRegistered, "NotRegistered"}, {kRegistering, "Registering"}, {kRegistered, "Registered"},
    {kUnregistering, "Unregistering"}, {kClosed, "Closed"},
};

constexpr NamedCode kEventNames[] = {
    {EventKind::kClosed, "Closed"},
    {EventKind::kRegistering, "Registering"},
    {EventKind::kRegistered, "Registered"},
    {EventKind::kUnregistering, "Unregistering"},
    {EventKind::kUnregistered, "Unregistered"},
    {EventKind::kRegistrationFailed, "RegistrationFailed"},
    {EventKind::kUnregistrationFailed, "UnregistrationFailed"},
    {EventKind::kOperationCreated, "OperationCreated"},
};

constexpr NamedCode kErrorNames[] = {
    {ILSObject::kNoError, "no error"},
    {ILSObject::kNotImplemented, "not implemented"},
    {ILSObject::kInvalidState, "invalid state"},
    {ILSObject::kNoClient, "ILS Client is not set"},
    {ILSObject::kCannotCreateSession, "failed to create LDAP session"},
    {ILSObject::kNoSessionParameters, "failed to retrieve LDAP session parameters"},
    {ILSObject::kNoLDAPClient, "failed to get LDAP Client"},
    {ILSObject::kSessionSetupFailed, "LDAP session setup failed"},
    {ILSObject::kOperationFailed, "operation failed"},
    {ILSObject::kInvalidParameter, "invalid parameter"},
};

IdMap<ILSObject*>& LiveObjects() {
  static IdMap<ILSObject*> objects;
  return objects;
}

std::string SessionProblem(const LastError& reporter) {
  return "operation GetSession, LDAP Client reported error: " + reporter.GetLastErrorText();
}

}  // namespace

std::string GetILSObjectEventName(ILSObjectEventType type) {
  return NameOf(kEventNames, type, "unknown event %d");
}

ILSObject::ILSObject(ILSClient& client)
    : LastError(kErrorNames), id_(LiveObjects().Allocate(this)), client_(&client) {}

ILSObject::~ILSObject() {
  Close();
  LiveObjects().Release(id_);
}

ILSObject* ILSObject::Lookup(uint32_t id) {
  return LiveObjects().Lookup(id);
}

std::string ILSObject::GetStateName(ILSObjectState state) {
  return NameOf(kStateNames, state);
}

std::string ILSObject::GetDistinguishedName() const {
  const auto part = [this](std::string_view name, std::string_view fallback) {
    const std::string value = attributes_.GetValue(name);
    return EscapeNameValue(value.empty() ? fallback : value);
  };
  if (attributes_.GetValue("cn").empty()) {
    return {};
  }
  return Format("c=%s,o=%s,cn=%s,objectClass=%s", part("c", "-"), part("o", "Microsoft"),
                part("cn", ""), part("objectClass", "RTPerson"));
}

bool ILSObject::SetDistinguishedName(std::string_view /*name*/) {
  return Fail(kNotImplemented, "operation SetDistinguishedName");
}

uint32_t ILSObject::GetRemainingTTL() const {
  const uint32_t remaining = ttlTimer_ ? ttlTimer_->GetRemaining() : 0;
  return (remaining + kMsPerMinute - 1) / kMsPerMinute;
}

bool ILSObject::Register() {
  if (state_ != kNotRegistered) {
    return FailInState("Register");
  }
  registeredName_ = GetDistinguishedName();
  if (!Start(MakeRef<ILSRegisterOperation>(*this), registerOperation_)) {
    return false;
  }
  state_ = kRegistering;
  Notify({.type = EventKind::kRegistering, .operation = registerOperation_});
  return true;
}

bool ILSObject::Unregister() {
  const Ref self(this);
  if (state_ == kUnregistering) {
    return FailInState("Unregister");
  }
  if (state_ == kRegistering) {
    registerOperation_->Close();
  } else if (state_ == kRegistered) {
    if (updateOperation_) {
      updateOperation_->Close();
    }
    StopTTLTimer();
    if (!Start(MakeRef<ILSUnregisterOperation>(*this), unregisterOperation_)) {
      return false;
    }
    state_ = kUnregistering;
    Notify({.type = EventKind::kUnregistering, .operation = unregisterOperation_});
  }
  return true;
}

bool ILSObject::Update() {
  if (state_ != kRegistered) {
    return FailInState("Update");
  }
  return updateOperation_ || Start(MakeRef<ILSUpdateOperation>(*this), updateOperation_);
}

bool ILSObject::DetermineTTL() {
  if (state_ != kRegistered) {
    return FailInState("DetermineTTL");
  }
  ILSOperation* noRole = nullptr;
  return Start(MakeRef<ILSDetermineTTLOperation>(*this, "DetermineTTL"), noRole);
}

bool ILSObject::Start(const Ref<ILSOperation>& operation, ILSOperation*& role) {
  AttachOperation(operation);
  // On a session that is already bound, a composite can fail before Perform returns.
  if (operation->Perform() && operation->GetState() != ILSOperationState::kClosed) {
    role = operation.Get();
    return true;
  }
  operation->Close();
  return Fail(kOperationFailed, Format("operation %s (operation reported error: %s)",
                                       operation->GetName(), operation->GetLastErrorText()));
}

Ref<ILSOperation> ILSObject::Search(std::string filter, std::vector<std::string> attributeNames,
                                    ILSSearchResults results) {
  return Offer(MakeRef<ILSSearchOperation>(*this, std::move(filter), std::move(attributeNames),
                                           "Search", results));
}

Ref<ILSOperation> ILSObject::ListPersons(ILSSearchResults results) {
  return Search(
      kListedPeopleFilter,
      {std::begin(ILSDirectoryListAttributeNames), std::end(ILSDirectoryListAttributeNames)},
      results);
}

Ref<ILSOperation> ILSObject::GetPersonAddress(std::string_view person) {
  // No escape keeps it from the server, which would answer with somebody else's address.
  if (person.find(kWildcard) != std::string_view::npos) {
    Fail(kInvalidParameter, "operation GetPersonAddress, the name contains the wildcard \"%\"");
    return nullptr;
  }
  return Offer(MakeRef<ILSGetPersonAddressOperation>(*this, person));
}

Ref<ILSOperation> ILSObject::Delete(std::string distinguishedName) {
  return Offer(MakeRef<ILSDeleteOperation>(*this, std::move(distinguishedName)));
}

Ref<ILSOperation> ILSObject::Offer(const Ref<ILSOperation>& operation) {
  if (state_ == kClosed) {
    FailInState(operation->GetName());
    return nullptr;
  }
  AttachOperation(operation);
  return operation;
}

void ILSObject::Close() {
  const Ref self(this);
  // A listener that hears of a failed registration below must not start another.
  if (!std::exchange(client_, nullptr)) {
    return;
  }
  while (!operations_.empty()) {
    const Ref<ILSOperation> operation = operations_.front();
    operation->Close();
    DetachOperation(*operation);
  }
  if (ttlTimer_) {
    ttlTimer_->Close();
  }
  state_ = kClosed;
  Notify({EventKind::kClosed});
}

Ref<ILSOperation> ILSObject::FindOperation(uint32_t id) const {
  const auto found =
      std::ranges::find(operations_, ILSOperation::Lookup(id), &Ref<ILSOperation>::Get);
  return found == operations_.end() ? nullptr : *found;
}

LDAPSession* ILSObject::GetSession() {
  if (session_) {
    return session_.Get();
  }
  LDAPClient* ldap = client_ ? client_->GetLDAPClient() : nullptr;
  if (!ldap) {
    Fail(client_ ? kNoLDAPClient : kNoClient, "operation GetSession");
    return nullptr;
  }
  LDAPSession* session = ldap->CreateSession(server_);
  if (!session) {
    Fail(kCannotCreateSession, SessionProblem(*ldap));
    return nullptr;
  }
  if (!session->SetProtocolVersion(kILSProtocolVersion) || !session->SetDistinguishedName("")) {
    Fail(kSessionSetupFailed, SessionProblem(*session));
    session->Close();
    return nullptr;
  }
  session->AddListener(this);
  session_ = session;
  return session;
}

void ILSObject::AttachOperation(const Ref<ILSOperation>& operation) {
  operation->AddListener(this);
  operations_.push_back(operation);
  Notify({.type = EventKind::kOperationCreated, .operation = operation.Get()});
}

void ILSObject::DetachOperation(ILSOperation& operation) {
  operation.RemoveListener(this);
  std::erase(operations_, &operation);
  if (operations_.empty() && session_) {
    LDAPSession& session = *std::exchange(session_, {});
    session.RemoveListener(this);
    session.Close();
  }
}

void ILSObject::OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) {
  const Ref self(this);
  if (event.type == ILSOperationEventType::kTTLDetermined) {
    Notify({.type = EventKind::kTTLDetermined, .minutes = event.minutes});
    if (state_ == kRegistering || state_ == kRegistered) {
      StartTTLTimer(event.minutes == 0 ? ttlMinutes_ : event.minutes);
    }
  } else if (event.type == ILSOperationEventType::kSucceeded) {
    OnOperationOver(operation, true);
  } else if (event.type == ILSOperationEventType::kClosed) {
    OnOperationOver(operation, false);
    DetachOperation(operation);
  }
}

void ILSObject::OnOperationOver(const ILSOperation& operation, bool succeeded) {
  using Reason = ILSUnregisteredReason;
  if (&operation == registerOperation_) {
    registerOperation_ = nullptr;
    if (succeeded) {
      state_ = kRegistered;
      Notify({EventKind::kRegistered});
    } else {
      EndRegistration(Reason::kRegistrationFailed);
    }
  } else if (&operation == unregisterOperation_) {
    unregisterOperation_ = nullptr;
    EndRegistration(succeeded ? Reason::kOnRequest : Reason::kUnregistrationFailed);
  } else if (&operation == updateOperation_) {
    updateOperation_ = nullptr;
    if (!succeeded) {
      StartTTLTimer(ttlMinutes_);
    }
  }
}

void ILSObject::EndRegistration(ILSUnregisteredReason reason) {
  state_ = kNotRegistered;
  StopTTLTimer();
  if (reason == ILSUnregisteredReason::kRegistrationFailed) {
    Notify({EventKind::kRegistrationFailed});
  } else if (reason == ILSUnregisteredReason::kUnregistrationFailed) {
    Notify({EventKind::kUnregistrationFailed});
  }
  Notify({.type = EventKind::kUnregistered, .reason = reason});
}

void ILSObject::OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) {
  if (code == LDAP_SESSION_EVENT_CLOSED) {
    session.RemoveListener(this);
    session_ = nullptr;
  }
}

void ILSObject::OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t /*lateness*/) {
  if (code == TIMER_EVENT_CLOSED) {
    timer->RemoveListener(this);
    ttlTimer_ = nullptr;
  } else if (code == TIMER_EVENT_EXPIRED && state_ == kRegistered && !Update()) {
    StartTTLTimer(ttlMinutes_);
  }
}

void ILSObject::StartTTLTimer(uint32_t minutes) {
  if (TimerManager* timers = FindSubsystem(kTimerManagerName); timers && !ttlTimer_) {
    ttlTimer_ = timers->CreateTimer(0, Format("ILS Object %lu Registration TTL", id_));
    if (ttlTimer_) {
      ttlTimer_->AddListener(this);
    }
  }
  StopTTLTimer();
  if (ttlTimer_ && minutes > 0) {
    ttlTimer_->SetTimeout(MinutesToTimeout(minutes));
    ttlTimer_->Start();
  }
}

void ILSObject::StopTTLTimer() {
  if (ttlTimer_) {
    ttlTimer_->Stop();
  }
}

void ILSObject::Notify(const ILSObjectEvent& event) {
  const Ref self(this);
  listeners_.Notify(&ILSObjectListener::OnILSObjectEvent, event, *this);
}

bool ILSObject::FailInState(std::string_view operation) {
  return Fail(kInvalidState, OperationInState(operation, state_, kStateNames));
}

std::string ILSObject::Dump() const {
  return Format(
      "Object ID: %lu\nState: %lu (%s)\nServer: %s\nName: %s\nAttribute(s): %lu\n"
      "Operation(s): %lu\nNotification handler(s): %d\nReference(s): %lu\n",
      id_, state_, GetStateName(state_), server_.ToTextWithPort(), GetDistinguishedName(),
      attributes_.GetCount(), operations_.size(), listeners_.GetCount(), GetRefCount());
}

}  // namespace velafon
