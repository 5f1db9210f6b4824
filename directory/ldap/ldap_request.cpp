/*
 * Drives one LDAP operation from its creation to its close. Send passes the message to the session
 * and starts the wait; AddResponse and AddEntry then take in the answers, tell the listeners and
 * start the timeout again. When the response named in completion_ arrives, Complete confirms or
 * rejects the request, and a posted event makes the entity close it. The state is kept in the
 * entity, and Enter changes it and tells the listeners in one step.
 */
#include "directory/ldap/ldap_request.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "asn1/built_in_modules.h"
#include "core/format.h"
#include "directory/ldap/ldap_request_entity.h"
#include "directory/ldap/ldap_session.h"

namespace velafon {
namespace {

using enum LDAPRequest::State;

constexpr NamedCode kStateNames[] = {
    {kCreated, "Created"},     {kAwaitingResponse, "AwaitingResponse"},
    {kConfirmed, "Confirmed"}, {kCancelled, "Cancelled"},
    {kTimedOut, "TimedOut"},   {kRejected, "Rejected"},
    {kFailed, "Failed"},       {kClosed, "Closed"},
};

constexpr NamedCode kErrorNames[] = {
    {LDAPRequest::kNoError, "no error"},
    {LDAPRequest::kInvalidState, "invalid state"},
    {LDAPRequest::kInvalidMessage, "invalid request message"},
    {LDAPRequest::kNoSession, "session is not set"},
};

}  // namespace

ASN1Builder NewLDAPMessage(uint32_t messageId) {
  ASN1Builder message(kLDAPModule, "LDAPMessage");
  message["messageID"] = messageId;
  return message;
}

// entity_ is declared last, so the other members are already set when AddEntity is given *this.
LDAPRequest::LDAPRequest(ProtocolLDAPSession& session, uint32_t messageId, std::string name)
    : Protocol(std::move(name)),
      LastError(kErrorNames, kUnknownErrorInParentheses),
      session_(&session),
      messageId_(messageId),
      message_(NewLDAPMessage(messageId).Take()),
      entity_(AddEntity<LDAPRequestEntity>(*this)) {}

LDAPRequest::State LDAPRequest::GetState() const {
  return entity_.GetRequestState();
}

std::string LDAPRequest::GetStateName(State state) {
  return NameOf(kStateNames, state);
}

LDAPRequestManager* LDAPRequest::GetRequestManager() const {
  return session_ ? &session_->GetRequestManager() : nullptr;
}

bool LDAPRequest::SetTimeout(uint32_t timeoutMs) {
  if (GetState() != kCreated) {
    return FailInState(Format("SetTimeout( %lu )", timeoutMs));
  }
  timeoutMs_ = timeoutMs;
  return true;
}

// The state changes only after the session has accepted the message, so a refused request stays in
// kCreated and can be sent again. The session gets a clone, because Dump still prints message_.
bool LDAPRequest::Send() {
  if (GetState() != kCreated) {
    return FailInState("Send()");
  }
  if (!ASN1View(message_).IsValid()) {
    return Fail(kInvalidMessage, "operation Send");
  }
  if (!session_) {
    return Fail(kNoSession, "operation Send");
  }
  if (!session_->SendMessage(message_->Clone())) {
    return Fail(kSessionRefused,
                Format("operation Send, session error: %s", session_->GetLastErrorText()));
  }
  if (timeoutMs_ != 0) {
    entity_.StartTimer(timeoutMs_);
  }
  Enter(kAwaitingResponse, LDAP_REQUEST_EVENT_SENT);
  return true;
}

// Responses that come after the wait has ended are still counted, but they do not start the timer.
void LDAPRequest::CountResponse() {
  ++receivedCount_;
  // The wait is for the server's next answer, so that a listing that keeps coming is never cut
  // off, while a server that falls silent still ends the request in time.
  if (timeoutMs_ != 0 && GetState() == kAwaitingResponse) {
    entity_.StartTimer(timeoutMs_);
  }
}

void LDAPRequest::AddResponse(ASN1ValuePtr message) {
  // An entry that came as a value, in a form that only the general decoder reads, is told as
  // the others are.
  if (const ASN1View entry = ASN1View(message)["protocolOp"]["searchResEntry"]) {
    // The temporary entry lives until AddEntry returns, which covers the notifications. AddEntry
    // does its own counting, so this path leaves before CountResponse.
    AddEntry(LDAPSearchEntry::FromValue(entry));
    return;
  }
  CountResponse();
  // Stored before the listeners are told, so that GetLastResponse gives them this one. Complete
  // runs after them, so they hear of the response before they hear of the result it brings.
  responses_.push_back(std::move(message));
  listeners_.Notify(&LDAPRequestListener::OnRequestEvent, LDAP_REQUEST_EVENT_RESPONSE, *this);
  // The references of a listing are the listeners' to keep, as its entries are. Kept here as well,
  // as decoded messages, they would hold several times what the listing itself takes.
  if (IsPartOfListing(GetLastResponse())) {
    responses_.pop_back();
    return;
  }
  Complete();
}

void LDAPRequest::AddEntry(const LDAPSearchEntry& entry) {
  CountResponse();
  // lastEntry_ borrows the caller's entry for the length of the notification. The earlier pointer
  // is put back afterwards, so that an entry added from within a listener does not clear the one
  // still being told.
  const LDAPSearchEntry* outer = std::exchange(lastEntry_, &entry);
  listeners_.Notify(&LDAPRequestListener::OnRequestEvent, LDAP_REQUEST_EVENT_RESPONSE, *this);
  lastEntry_ = outer;
}

bool LDAPRequest::IsPartOfListing(ASN1View response) {
  return static_cast<bool>(response["protocolOp"]["searchResRef"]);
}

void LDAPRequest::Complete() {
  // Without a completion, the decision is left to callers of Confirmed and Rejected. A listener
  // may also have decided the request during the notification, and then nothing is left to do.
  if (!completion_ || GetState() != kAwaitingResponse) {
    return;
  }
  const ASN1View result = GetLastResponse()["protocolOp"][completion_->response];
  if (!result) {
    return;
  }
  const std::optional<uint32_t> code = result["resultCode"].GetInteger();
  // With success codes 5 and 6, a result of 6 confirms and a result of 1 rejects. A missing code
  // equals none of them, so it rejects too.
  if (std::ranges::any_of(completion_->successCodes, [&](uint32_t good) { return code == good; })) {
    Confirmed();
  } else {
    Rejected();
  }
}

bool LDAPRequest::Confirmed() {
  return Answered("Confirmed()", kConfirmed, LDAP_REQUEST_EVENT_CONFIRMED);
}

bool LDAPRequest::Rejected() {
  return Answered("Rejected()", kRejected, LDAP_REQUEST_EVENT_REJECTED);
}

bool LDAPRequest::Answered(std::string_view operation, State state, LDAPRequestEventCode code) {
  if (GetState() != kAwaitingResponse) {
    return FailInState(operation);
  }
  // Leaving kAwaitingResponse first means that a second answer is refused above. Close is not
  // called here but by the entity, when the posted event reaches it.
  Enter(state, code);
  PostFromAbove(std::make_unique<LDAPRequestResultEvent>(LDAPRequestResultEvent::kAnswered));
  return true;
}

bool LDAPRequest::Abandon() {
  return FailInState("Abandone()");
}

void LDAPRequest::Close() {
  if (GetState() != kClosed) {
    // The state is already kClosed when the listeners are told, so a Close called from one of them
    // does nothing.
    Enter(kClosed, LDAP_REQUEST_EVENT_CLOSED);
    MarkDead();
  }
}

ASN1View LDAPRequest::GetResponse(size_t index) const {
  // GetLastResponse relies on this check: with no responses its index, 0 - 1, wraps to the largest
  // size_t and gives an empty view.
  return index < responses_.size() ? ASN1View(responses_[index]) : ASN1View();
}

void LDAPRequest::AddListener(LDAPRequestListener* listener, bool atHead) {
  if (atHead) {
    listeners_.AddFirst(listener);
  } else {
    listeners_.Add(listener);
  }
}

std::string LDAPRequest::Dump() const {
  // RefCount is 1 for a live request and 0 for a dead one. The responses listed are the kept ones,
  // without the entries and references of a search.
  std::string text = Format(
      "Name      : \"%s\"\nRequestID : %lu\nMessageID : %lu\nState:      (%lu) %s\n"
      "RefCount  : %lu\nResponses : %lu\nTimeout   : %lu ms\nNtfyHndlrs: %d\n\n"
      "Request Message:\n\n%s\n\n%lu response(s)\n",
      GetName(), GetId(), messageId_, GetState(), GetStateName(GetState()), !IsDead(),
      responses_.size(), timeoutMs_, listeners_.GetCount(),
      message_ ? ASN1View(message_).Print() : "<NULL>", responses_.size());
  for (size_t i = 0; i < responses_.size(); ++i) {
    text += Format("\nResponse #%lu/%d:\n\n%s\n", i + 1, responses_.size(), GetResponse(i).Print());
  }
  return text;
}

void LDAPRequest::Enter(State state, LDAPRequestEventCode code) {
  // Set before the notification, so that GetState gives a listener the new state.
  entity_.SetRequestState(state);
  listeners_.Notify(&LDAPRequestListener::OnRequestEvent, code, *this);
}

bool LDAPRequest::FailInState(std::string_view operation) {
  return Fail(kInvalidState, OperationInState(operation, GetState(), kStateNames));
}

}  // namespace velafon
