/*
 * Creates a session's requests under fresh message identifiers, finds them again when answers
 * arrive, and drops them when they close. The manager listens to each request it creates, so the
 * request's closed event is enough to take it out of the map. The response count grows as answers
 * are handed over and shrinks by a request's received count on its removal.
 */
#include "directory/ldap/ldap_request_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "core/format.h"
#include "core/protocol_driver.h"
#include "directory/ldap/ldap_session.h"

namespace velafon {

LDAPRequest* LDAPRequestManager::CreateLDAPRequest(std::string_view name) {
  using enum LDAPSession::State;
  if (session_.GetState() != kConnected && session_.GetState() != kOperational) {
    session_.FailInState("CreateLDAPRequest()");
    return nullptr;
  }
  const uint32_t messageId = TakeMessageID();
  LDAPRequest* request = session_.GetDriver()->Attach(std::make_unique<LDAPRequest>(
      session_, messageId,
      name.empty()
          ? Format("LDAP Request (sessionID %lu, messageID = %lu)", session_.GetId(), messageId)
          : std::string(name)));
  // The identifier was reserved with an empty handle; the request's handle now takes that place.
  requests_.Replace(messageId, request);
  request->AddListener(this);
  listeners_.Notify(&LDAPRequestManagerListener::OnRequestManagerEvent, *this, *request);
  return request;
}

std::vector<LDAPRequest*> LDAPRequestManager::GetRequests() const {
  std::vector<LDAPRequest*> requests;
  for (const auto& [messageId, request] : requests_) {
    // Identifiers taken for messages without a response have empty handles and are passed over.
    if (request) {
      requests.push_back(request.Get());
    }
  }
  return requests;
}

LDAPRequest* LDAPRequestManager::FindRequest(ProtocolId id) const {
  for (LDAPRequest* request : GetRequests()) {
    if (request->GetId() == id) {
      return request;
    }
  }
  return nullptr;
}

LDAPRequest* LDAPRequestManager::FindRequestByMessageID(uint32_t messageId) const {
  return requests_.Lookup(messageId).Get();
}

void LDAPRequestManager::AddResponse(LDAPRequest& request, ASN1ValuePtr message) {
  // First, since a listener may close the request while it hears of the response.
  ++responseCount_;
  request.AddResponse(std::move(message));
}

void LDAPRequestManager::AddEntry(LDAPRequest& request, const LDAPSearchEntry& entry) {
  ++responseCount_;
  request.AddEntry(entry);
}

void LDAPRequestManager::CloseAllRequests() {
  // Walks a copy, since a closing request comes back through OnRequestEvent and leaves the map.
  for (LDAPRequest* request : GetRequests()) {
    request->Close();
  }
}

void LDAPRequestManager::RemoveRequest(LDAPRequest& request) {
  request.RemoveListener(this);
  request.ReleaseSession();
  // A second call finds nothing under the identifier, so the count is taken off once.
  if (requests_.Release(request.GetMessageID()).Get() == &request) {
    responseCount_ -= request.GetReceivedCount();
  }
}

void LDAPRequestManager::OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) {
  if (code == LDAP_REQUEST_EVENT_CLOSED) {
    RemoveRequest(request);
  }
}

}  // namespace velafon
