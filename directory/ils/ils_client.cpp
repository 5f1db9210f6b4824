#include "directory/ils/ils_client.h"

#include <algorithm>

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {ILSClient::kNoError, "no error"},
    {ILSClient::kAlreadyInitialized, "LDAP client already set"},
    {ILSClient::kNoLDAPClient, "LDAP client is not set"},
    {ILSClient::kNoObjectId, "failed to allocate object ID"},
};

}  // namespace

ILSClient::ILSClient() : LastError(kErrorNames) {}

bool ILSClient::Initialize(LDAPClient* ldapClient) {
  if (ldapClient_) {
    return Fail(kAlreadyInitialized, "operation Initialize");
  }
  if (!ldapClient) {
    return Fail(kNoLDAPClient, "operation Initialize, parameter pLDAPClient == NULL");
  }
  ldapClient_ = ldapClient;
  return true;
}

void ILSClient::Shutdown() {
  if (ldapClient_) {
    listeners_.Notify(&ILSClientListener::OnILSClientEvent, ILSClientEvent::kClosed, *this,
                      nullptr);
  }
  ldapClient_ = nullptr;
  for (const Ref<ILSObject>& object : GetObjects()) {
    object->Close();
  }
}

Ref<ILSObject> ILSClient::CreateObject() {
  Ref<ILSObject> object = MakeRef<ILSObject>(*this);
  object->AddListener(this);
  objects_.push_back(object);
  listeners_.Notify(&ILSClientListener::OnILSClientEvent, ILSClientEvent::kObjectCreated, *this,
                    object.Get());
  return object;
}

Ref<ILSObject> ILSClient::FindObject(uint32_t id) const {
  const auto found = std::ranges::find(objects_, ILSObject::Lookup(id), &Ref<ILSObject>::Get);
  return found == objects_.end() ? nullptr : *found;
}

void ILSClient::OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) {
  if (event.type == ILSObjectEventType::kClosed) {
    object.RemoveListener(this);
    std::erase(objects_, &object);
  }
}

}  // namespace velafon
