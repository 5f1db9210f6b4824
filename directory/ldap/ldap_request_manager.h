#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/id_map.h"
#include "core/listener_list.h"
#include "directory/ldap/ldap_request.h"

namespace velafon {

class LDAPRequestManagerListener {
 public:
  virtual ~LDAPRequestManagerListener() = default;
  /// The one event there is: the request has been created.
  virtual void OnRequestManagerEvent(LDAPRequestManager& manager, LDAPRequest& request) = 0;
};

/// The open requests of one session, by message identifier.
class LDAPRequestManager : private LDAPRequestListener {
 public:
  explicit LDAPRequestManager(ProtocolLDAPSession& session) : session_(session) {}

  ProtocolLDAPSession& GetSession() const { return session_; }

  /// Null unless the session is connected or operational. Without a name it gets one.
  LDAPRequest* CreateLDAPRequest(std::string_view name = {});
  /// For a message that has no response.
  uint32_t TakeMessageID() { return requests_.Allocate({}); }

  size_t GetRequestCount() const { return GetRequests().size(); }
  std::vector<LDAPRequest*> GetRequests() const;
  LDAPRequest* FindRequest(ProtocolId id) const;
  LDAPRequest* FindRequestByMessageID(uint32_t messageId) const;
  /// Hands a response to its request, and counts it among those of the open requests.
  void AddResponse(LDAPRequest& request, ASN1ValuePtr message);
  void AddEntry(LDAPRequest& request, const LDAPSearchEntry& entry);
  /// Every response that the open requests have had, kept or not.
  size_t CountResponses() const { return responseCount_; }

  void CloseAllRequests();
  void RemoveRequest(LDAPRequest& request);

  void AddListener(LDAPRequestManagerListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(LDAPRequestManagerListener* listener) { return listeners_.Remove(listener); }
  size_t GetListenerCount() const { return listeners_.GetCount(); }

 private:
  /// maxInt of RFC 2251 section 4.1.1.
  static constexpr uint32_t kMaxMessageID = 2147483647;

  void OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) override;

  ProtocolLDAPSession& session_;
  IdMap<ProtocolHandle<LDAPRequest>> requests_{1, kMaxMessageID};
  // Kept, since the session asks for it at every message it routes.
  size_t responseCount_ = 0;
  ListenerList<LDAPRequestManagerListener> listeners_;
};

}  // namespace velafon
