#include "directory/ils/ils_operation.h"

#include <utility>

#include "core/format.h"
#include "core/id_map.h"
#include "directory/ils/ils_object.h"
#include "directory/ldap/ldap_text.h"

namespace velafon {
namespace {

using enum ILSOperationState;
using EventKind = ILSOperationEventType;

constexpr NamedCode kStateNames[] = {
    {kCreated, "Created"},
    {kAwaitingSessionInit, "AwaitingSessionInit"},
    {kAwaitingSessionBind, "AwaitingSessionBind"},
    {kInProgress, "InProgress"},
    {kSucceeded, "Succeeded"},
    {kFailed, "Failed"},
    {kClosed, "Closed"},
};

constexpr NamedCode kEventNames[] = {
    {EventKind::kClosed, "Closed"},
    {EventKind::kSucceeded, "Succeeded"},
    {EventKind::kFailed, "Failed"},
    {EventKind::kSearchResultEntry, "SearchResultEntry"},
    {EventKind::kSearchResultReference, "SearchResultReference"},
    {EventKind::kSearchResultAll, "SearchResultAll"},
};

constexpr NamedCode kErrorNames[] = {
    {ILSOperation::kNoError, "no error"},
    {ILSOperation::kInvalidState, "invalid state"},
    {ILSOperation::kCannotGetSession, "failed to get LDAP session"},
    {ILSOperation::kInvalidSession, "invalid LDAP session"},
    {ILSOperation::kBindFailed, "LDAP Bind failed"},
    {ILSOperation::kSendFailed, "failed to send LDAP request"},
    {ILSOperation::kNoSession, "LDAP session is not created"},
    {ILSOperation::kASN1Problem, "ASN.1 problem"},
    {ILSOperation::kNoAttributeList, "failed to create attribute list"},
    {ILSOperation::kRequestRefused, "failed to create LDAP request"},
    {ILSOperation::kSetupFailed, "request setup failed"},
    {ILSOperation::kNoDistinguishedName, "failed to construct distinguished name"},
    {ILSOperation::kReregistrationRequired, "re-registration required"},
    {ILSOperation::kNothingToModify, "nothing to modify"},
};

IdMap<ILSOperation*>& LiveOperations() {
  static IdMap<ILSOperation*> operations;
  return operations;
}

}  // namespace

std::string GetILSOperationEventName(ILSOperationEventType type) {
  return NameOf(kEventNames, type, "");
}

ILSOperation::ILSOperation(const ILSObject& object, std::string name)
    : LastError(kErrorNames),
      id_(LiveOperations().Allocate(this)),
      name_(std::move(name)),
      objectId_(object.GetID()) {}

ILSOperation::~ILSOperation() {
  DetachFromLDAP();
  LiveOperations().Release(id_);
}

ILSOperation* ILSOperation::Lookup(uint32_t id) {
  return LiveOperations().Lookup(id);
}

std::string ILSOperation::GetStateName(ILSOperationState state) {
  return NameOf(kStateNames, state);
}

Ref<ILSObject> ILSOperation::GetObject() const {
  return Ref(ILSObject::Lookup(objectId_));
}

bool ILSOperation::Perform() {
  const Ref self(this);
  const Ref<ILSObject> object = GetObject();
  if (state_ != kCreated || !object) {
    return Fail(kInvalidState, OperationInState("Perform", state_, kStateNames));
  }
  session_ = object->GetSession();
  if (!session_) {
    return Fail(kCannotGetSession, Format("operation Perform, ILS Object reported error: %s",
                                          object->GetLastErrorText()));
  }
  session_->AddListener(this);

  bool started = true;
  const LDAPSession::State sessionState = session_->GetState();
  if (sessionState == LDAPSession::State::kCreated) {
    state_ = kAwaitingSessionInit;
  } else if (sessionState <= LDAPSession::State::kConnected) {
    started = SessionBind();
  } else if (sessionState == LDAPSession::State::kOperational) {
    started = SessionSendRequest();
  } else {
    started = Fail(kInvalidSession,
                   Format("operation Perform, session ID %lu in state %lu (%s)", session_->GetId(),
                          sessionState, LDAPSession::GetStateName(sessionState)));
  }
  if (!started) {
    DetachFromLDAP();
  }
  return started;
}

bool ILSOperation::SessionBind() {
  if (!session_->Bind()) {
    return Fail(kBindFailed, Format("operation SessionBind, LDAP session reported error: %s",
                                    session_->GetLastErrorText()));
  }
  state_ = kAwaitingSessionBind;
  return true;
}

bool ILSOperation::SessionSendRequest() {
  LDAPRequest* request = session_ ? CreateRequest(*session_) : Refuse(kNoSession);
  if (!request) {
    return false;
  }
  // Silence, or answers under other message IDs, fail the operation in the end.
  request->SetTimeout(kLDAPResponseTimeoutMs);
  if (!request->Send()) {
    request->Close();
    return Fail(kSendFailed, Format("operation SessionSendRequest, LDAP request reported error: %s",
                                    request->GetLastErrorText()));
  }
  request->AddListener(this, /*atHead=*/true);
  request_ = request;
  state_ = kInProgress;
  return true;
}

void ILSOperation::OnSessionEvent(LDAPSessionEventCode code, LDAPSession& /*session*/) {
  const Ref self(this);
  bool failed = code == LDAP_SESSION_EVENT_CLOSED;
  if (code == LDAP_SESSION_EVENT_INITIALIZED && state_ == kAwaitingSessionInit) {
    failed = !SessionBind();
  } else if (code == LDAP_SESSION_EVENT_OPERATIONAL && state_ == kAwaitingSessionBind) {
    failed = !SessionSendRequest();
  }
  if (failed) {
    Finish(false);
  }
}

void ILSOperation::OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) {
  const Ref self(this);
  if (code == LDAP_REQUEST_EVENT_RESPONSE) {
    if (const LDAPSearchEntry* entry = request.GetLastEntry()) {
      OnSearchEntry(*entry);
    }
  } else if (code == LDAP_REQUEST_EVENT_CONFIRMED) {
    OnConfirmed();
    Finish(true);
  } else if (code == LDAP_REQUEST_EVENT_CLOSED || code == LDAP_REQUEST_EVENT_TIMED_OUT) {
    Finish(false);
  }
}

void ILSOperation::Finish(bool succeeded) {
  if (IsOver()) {
    return;
  }
  const Ref self(this);
  state_ = succeeded ? kSucceeded : kFailed;
  Notify({succeeded ? EventKind::kSucceeded : EventKind::kFailed});
  Close();
}

void ILSOperation::Close() {
  const Ref self(this);
  DetachFromLDAP();
  if (std::exchange(state_, kClosed) != kClosed) {
    OnClosed();
    Notify({EventKind::kClosed});
  }
}

void ILSOperation::DetachFromLDAP() {
  if (LDAPRequest* request = std::exchange(request_, {}).Get()) {
    request->RemoveListener(this);
    request->Close();
  }
  if (LDAPSession* session = std::exchange(session_, {}).Get()) {
    session->RemoveListener(this);
  }
}

ASN1ValuePtr ILSOperation::MakeName(std::string_view distinguishedName) {
  ASN1ValuePtr name = MakeLDAPString("LDAPDN", distinguishedName);
  return name ? std::move(name) : Refuse(kASN1Problem, "failed to create LDAP.LDAPDN");
}

ASN1ValuePtr ILSOperation::MakeOwnName() {
  const std::string name = GetObject()->GetDistinguishedName();
  return name.empty() ? Refuse(kNoDistinguishedName) : MakeName(name);
}

LDAPRequest* ILSOperation::Checked(LDAPRequest* request) {
  return request ? request
                 : Refuse(kRequestRefused,
                          "LDAP session reported error: " + session_->GetLastErrorText());
}

std::nullptr_t ILSOperation::Refuse(Error error, std::string_view reason) {
  Fail(error, Format("operation CreateRequest%s%s", reason.empty() ? "" : ", ", reason));
  return nullptr;
}

void ILSOperation::Notify(const ILSOperationEvent& event) {
  listeners_.Notify(&ILSOperationListener::OnILSOperationEvent, event, *this);
}

std::string ILSOperation::Dump() const {
  return Format(
      "Operation ID: %lu\nName: %s\nState: %lu (%s)\nNotification handler(s): %d\n"
      "Reference(s): %lu\n",
      id_, name_, state_, GetStateName(state_), listeners_.GetCount(), GetRefCount());
}

}  // namespace velafon
