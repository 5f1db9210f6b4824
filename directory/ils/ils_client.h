#pragma once

#include <cstdint>
#include <vector>

#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/subsystem_registry.h"
#include "directory/ils/ils_object.h"
#include "directory/ldap/ldap_client.h"

namespace velafon {

enum class ILSClientEvent { kClosed, kObjectCreated };

class ILSClientListener {
 public:
  virtual ~ILSClientListener() = default;
  /// `object` is null when the client closes.
  virtual void OnILSClientEvent(ILSClientEvent event, ILSClient& client, ILSObject* object) = 0;
};

/// Makes ILS objects on one LDAP client, and keeps each until it is closed.
class ILSClient : public LastError, private ILSObjectListener {
 public:
  enum Error : uint32_t { kNoError, kAlreadyInitialized, kNoLDAPClient, kNoObjectId };

  ILSClient();
  ~ILSClient() override { Shutdown(); }

  bool Initialize(LDAPClient* ldapClient);
  /// Tells the listeners, then closes every object.
  void Shutdown();
  LDAPClient* GetLDAPClient() const { return ldapClient_; }

  Ref<ILSObject> CreateObject();
  Ref<ILSObject> FindObject(uint32_t id) const;
  std::vector<Ref<ILSObject>> GetObjects() const { return objects_; }

  void AddListener(ILSClientListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(ILSClientListener* listener) { return listeners_.Remove(listener); }

 private:
  void OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) override;

  LDAPClient* ldapClient_ = nullptr;
  std::vector<Ref<ILSObject>> objects_;
  ListenerList<ILSClientListener> listeners_;
};

inline constexpr SubsystemName<ILSClient> kILSClientName{"ILS.Client"};

}  // namespace velafon
