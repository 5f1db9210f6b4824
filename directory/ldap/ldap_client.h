#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/protocol_driver.h"
#include "core/subsystem_registry.h"
#include "directory/ldap/ldap_session.h"

namespace velafon {

class LDAPClient;

enum class LDAPClientEvent { kSessionCreated, kShutDown };

class LDAPClientListener {
 public:
  virtual ~LDAPClientListener() = default;
  /// `session` is null when the client shuts down.
  virtual void OnClientEvent(LDAPClientEvent event, LDAPClient& client, LDAPSession* session) = 0;
};

/// Makes LDAP sessions, runs them on a driver and knows those that are still open.
class LDAPClient : public LastError, private LDAPSessionListener {
 public:
  enum Error : uint32_t { kNoError, kNotImplemented, kUnresolvedServer, kNotInitialized };

  LDAPClient();
  ~LDAPClient() override { Shutdown(); }

  /// Without a driver the client runs one of its own.
  void Initialize(ProtocolDriver* driver = nullptr);
  /// Closes every session and empties the driver.
  void Shutdown();

  /// Null on failure. The session connects when it is opened or bound.
  LDAPSession* CreateSession(IPAddressPort server = {}, std::string description = {});
  /// The same for a dotted address. A name is refused, for a look-up would block the thread.
  LDAPSession* CreateSession(std::string_view host, uint32_t port, std::string description = {});

  size_t GetSessionCount() const { return sessions_.size(); }
  const std::vector<LDAPSession*>& GetSessions() const { return sessions_; }
  LDAPSession* FindSession(ProtocolId id) const;
  void CloseAllSessions();

  void AddListener(LDAPClientListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(LDAPClientListener* listener) { return listeners_.Remove(listener); }

 private:
  void OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) override;

  ProtocolDriver* driver_ = nullptr;
  std::unique_ptr<ProtocolDriver> ownDriver_;
  std::vector<LDAPSession*> sessions_;  // A session never goes without saying that it closed.
  ListenerList<LDAPClientListener> listeners_;
};

/// The client is its own session manager.
using LDAPSessionManager = LDAPClient;

inline constexpr SubsystemName<LDAPClient> kLDAPClientName{"LDAP.Client"};

}  // namespace velafon
