#include "directory/ldap/ldap_client.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/format.h"
#include "core/ip_address_port.h"
#include "core/protocol_driver_timer.h"

namespace velafon {
namespace {

constexpr NamedCode kErrorNames[] = {
    {LDAPClient::kNoError, "no error"},
    {LDAPClient::kNotImplemented, "not implemented"},
    {LDAPClient::kUnresolvedServer, "failed to resolve LDAP server address"},
    {LDAPClient::kNotInitialized, "LDAP client is not initialized"},
};

}  // namespace

LDAPClient::LDAPClient() : LastError(kErrorNames) {}

void LDAPClient::Initialize(ProtocolDriver* driver) {
  Shutdown();
  if (!driver) {
    auto own = std::make_unique<ProtocolDriverTimer>();
    own->Start();
    ownDriver_ = std::move(own);
  }
  driver_ = driver ? driver : ownDriver_.get();
}

void LDAPClient::Shutdown() {
  ProtocolDriver* driver = std::exchange(driver_, nullptr);
  if (!driver) {
    return;
  }
  CloseAllSessions();
  listeners_.Notify(&LDAPClientListener::OnClientEvent, LDAPClientEvent::kShutDown, *this, nullptr);
  driver->DetachAll();
  ownDriver_.reset();
}

LDAPSession* LDAPClient::CreateSession(IPAddressPort server, std::string description) {
  if (!driver_) {
    Fail(kNotInitialized, "operation CreateSession");
    return nullptr;
  }
  LDAPSession* session = driver_->Attach(std::make_unique<LDAPSession>());
  session->SetServerAddress(server);
  session->SetDescription(std::move(description));
  session->AddListener(this);
  sessions_.push_back(session);
  listeners_.Notify(&LDAPClientListener::OnClientEvent, LDAPClientEvent::kSessionCreated, *this,
                    session);
  return session;
}

LDAPSession* LDAPClient::CreateSession(std::string_view host, uint32_t port,
                                       std::string description) {
  const std::optional<uint32_t> address = ParseDottedQuad(host);
  if (!address) {
    Fail(kUnresolvedServer, Format("operation CreateSession, server \"%s\"", host));
    return nullptr;
  }
  return CreateSession(IPAddressPort{*address, port}, std::move(description));
}

LDAPSession* LDAPClient::FindSession(ProtocolId id) const {
  const auto found = std::ranges::find(sessions_, id, &LDAPSession::GetId);
  return found == sessions_.end() ? nullptr : *found;
}

void LDAPClient::CloseAllSessions() {
  for (LDAPSession* session : std::vector(sessions_)) {
    session->Close();
  }
}

void LDAPClient::OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) {
  if (code == LDAP_SESSION_EVENT_CLOSED) {
    session.RemoveListener(this);
    std::erase(sessions_, &session);
  }
}

}  // namespace velafon
