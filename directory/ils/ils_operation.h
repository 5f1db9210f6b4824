#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/ip_address_port.h"
#include "core/last_error.h"
#include "core/listener_list.h"
#include "directory/ils/ils_entry.h"
#include "directory/ldap/ldap_session.h"
#include "platform/ref.h"

namespace velafon {

class ILSObject;
class ILSOperation;

enum class ILSOperationState {
  kCreated,
  kAwaitingSessionInit,
  kAwaitingSessionBind,
  kInProgress,
  kSucceeded,
  kFailed,
  kClosed,
};

enum class ILSOperationEventType {
  kClosed,
  kSucceeded,
  kFailed,
  kSearchResultEntry,
  kSearchResultReference,
  kSearchResultAll,
  kTTLDetermined,
  kPersonAddress,
};

/// Empty for the events that have no name.
std::string GetILSOperationEventName(ILSOperationEventType type);

/// An event with the field that its type fills. What it points to lives as long as the operation.
struct ILSOperationEvent {
  ILSOperationEventType type;
  const ILSSearchResultEntry* entry = nullptr;
  const std::deque<ILSSearchResultEntry>* allEntries = nullptr;
  uint32_t minutes = 0;
  IPAddressPort address;
};

/// What a search does with an entry once it has reported it.
enum class ILSSearchResults {
  /// Until the search is destroyed, for kSearchResultAll.
  kKept,
  /// The entry lives only while its kSearchResultEntry is heard, and kSearchResultAll has none: for
  /// a listener that takes what it needs of each entry as it comes.
  kPassedOn,
};

class ILSOperationListener {
 public:
  virtual ~ILSOperationListener() = default;
  virtual void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) = 0;
};

/// One exchange with a directory server: it waits for its object's session to be bound, sends one
/// request and waits for the answer. Once Perform has returned true it ends with kSucceeded or
/// kFailed and then kClosed, or with kClosed alone if it is closed from outside.
class ILSOperation : public RefCounted,
                     public LastError,
                     private LDAPSessionListener,
                     private LDAPRequestListener {
 public:
  enum Error : uint32_t {
    kNoError,
    kInvalidState,
    kCannotGetSession,
    kInvalidSession,
    kBindFailed,
    kSendFailed,
    kNoSession,
    kASN1Problem,
    kNoAttributeList,
    kRequestRefused,
    kSetupFailed,
    kNoDistinguishedName,
    kReregistrationRequired,
    kNothingToModify,
  };

  ~ILSOperation() override;

  static ILSOperation* Lookup(uint32_t id);
  static std::string GetStateName(ILSOperationState state);

  uint32_t GetID() const { return id_; }
  const std::string& GetName() const { return name_; }
  ILSOperationState GetState() const { return state_; }
  /// Null once the object has been destroyed, which closes its operations first.
  Ref<ILSObject> GetObject() const;
  LDAPSession* GetSession() const { return session_.Get(); }

  /// After false no event follows, and the last error says why.
  bool Perform();
  void Close();

  void AddListener(ILSOperationListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(ILSOperationListener* listener) { return listeners_.Remove(listener); }

  std::string Dump() const;

 protected:
  ILSOperation(const ILSObject& object, std::string name);

  /// The request, not yet sent; null with the last error set.
  virtual LDAPRequest* CreateRequest(LDAPSession& session) = 0;
  /// Starts the work once the session is bound.
  virtual bool SessionSendRequest();
  virtual void OnSearchEntry(const LDAPSearchEntry& /*entry*/) {}
  virtual void OnConfirmed() {}
  virtual void OnClosed() {}

  // For CreateRequest; each sets the last error when it gives null.
  ASN1ValuePtr MakeName(std::string_view distinguishedName);
  ASN1ValuePtr MakeOwnName();
  LDAPRequest* Checked(LDAPRequest* request);
  std::nullptr_t Refuse(Error error, std::string_view reason = {});

  void SetState(ILSOperationState state) { state_ = state; }
  void Notify(const ILSOperationEvent& event);
  void Finish(bool succeeded);

 private:
  bool IsOver() const { return state_ >= ILSOperationState::kSucceeded; }
  bool SessionBind();
  void DetachFromLDAP();
  void OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) override;
  void OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) override;

  uint32_t id_;
  std::string name_;
  uint32_t objectId_;
  ILSOperationState state_ = ILSOperationState::kCreated;
  ProtocolHandle<LDAPSession> session_;
  ProtocolHandle<LDAPRequest> request_;
  ListenerList<ILSOperationListener> listeners_;
};

}  // namespace velafon
