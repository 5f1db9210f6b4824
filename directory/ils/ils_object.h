#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ip_address_port.h"
#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/timer.h"
#include "directory/ils/ils_entry.h"
#include "directory/ils/ils_operation.h"
#include "platform/ref.h"

namespace velafon {

/// The people whom a directory lists: those who announce the conferencing application over H.323.
inline constexpr char kListedPeopleFilter[] =
    "(&(objectClass=RTPerson)(cn=%)(sappid=ms-netmeeting)(sprotid=h323))";

class ILSClient;

enum class ILSObjectState { kNotRegistered, kRegistering, kRegistered, kUnregistering, kClosed };

enum class ILSObjectEventType {
  kClosed,
  kRegistering,
  kRegistered,
  kUnregistering,
  kUnregistered,
  kRegistrationFailed,
  kUnregistrationFailed,
  kOperationCreated,
  kTTLDetermined,
};

std::string GetILSObjectEventName(ILSObjectEventType type);

enum class ILSUnregisteredReason {
  kNone = 0,
  kOnRequest = 1,
  kRegistrationFailed = 2,
  kUnregistrationFailed = 4,
};

/// An event with the field that its type fills.
struct ILSObjectEvent {
  ILSObjectEventType type;
  ILSOperation* operation = nullptr;
  ILSUnregisteredReason reason = ILSUnregisteredReason::kNone;
  uint32_t minutes = 0;
};

class ILSObjectListener {
 public:
  virtual ~ILSObjectListener() = default;
  virtual void OnILSObjectEvent(const ILSObjectEvent& event, ILSObject& object) = 0;
};

/// Our handle on one directory server. It registers one entry there and renews it before the server
/// forgets it, and makes the operations that search the directory. It has an LDAP session only
/// while it has operations. Its client keeps it until it is closed.
class ILSObject : public RefCounted,
                  public LastError,
                  public ILSEntry,
                  private ILSOperationListener,
                  private LDAPSessionListener,
                  private TimerListener {
 public:
  enum Error : uint32_t {
    kNoError,
    kNotImplemented,
    kInvalidState,
    kNoClient,
    kCannotCreateSession,
    kNoSessionParameters,
    kNoLDAPClient,
    kSessionSetupFailed,
    kOperationFailed,
    kInvalidParameter,
  };

  static constexpr uint32_t kDefaultTTLMinutes = 20;

  explicit ILSObject(ILSClient& client);
  ~ILSObject() override;

  static ILSObject* Lookup(uint32_t id);
  static std::string GetStateName(ILSObjectState state);

  uint32_t GetID() const { return id_; }
  ILSObjectState GetState() const { return state_; }
  /// Null once the object is closed.
  ILSClient* GetClient() const { return client_; }

  ILSEntry& GetEntry() { return *this; }
  /// Made from the attributes; empty without a "cn".
  std::string GetDistinguishedName() const override;
  /// Always fails: the name follows the attributes.
  bool SetDistinguishedName(std::string_view name) override;
  const ILSAttributeList& GetAttributeList() const override { return attributes_; }
  ILSAttributeList& Attributes() { return attributes_; }
  bool IsReadOnly() const override { return false; }
  /// The name under which the last registration was started.
  const std::string& GetRegisteredName() const { return registeredName_; }

  IPAddressPort GetServerAddress() const { return server_; }
  /// For the next session.
  void SetServerAddress(IPAddressPort server) { server_ = server; }

  /// Minutes until the next attempt after a renewal failed. Otherwise the server sets the time.
  void SetTTL(uint32_t minutes) { ttlMinutes_ = minutes; }
  uint32_t GetTTL() const { return ttlMinutes_; }
  /// Minutes until the next renewal, rounded up; 0 if none is due.
  uint32_t GetRemainingTTL() const;

  // These start their operation; events tell how it ends.
  bool Register();
  bool Unregister();
  bool Update();
  bool DetermineTTL();

  // These give an operation for the caller to perform or close; null on failure.
  Ref<ILSOperation> Search(std::string filter, std::vector<std::string> attributeNames,
                           ILSSearchResults results = ILSSearchResults::kKept);
  Ref<ILSOperation> ListPersons(ILSSearchResults results = ILSSearchResults::kKept);
  Ref<ILSOperation> GetPersonAddress(std::string_view person);
  Ref<ILSOperation> Delete(std::string distinguishedName);

  /// Closes every operation. A registration is left to lapse.
  void Close();

  Ref<ILSOperation> FindOperation(uint32_t id) const;
  size_t GetOperationCount() const { return operations_.size(); }
  std::vector<Ref<ILSOperation>> GetOperations() const { return operations_; }

  /// For operations: the session, made if there is none; null with the last error set.
  LDAPSession* GetSession();
  void AttachOperation(const Ref<ILSOperation>& operation);
  void DetachOperation(ILSOperation& operation);

  void AddListener(ILSObjectListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(ILSObjectListener* listener) { return listeners_.Remove(listener); }

  std::string Dump() const;

 private:
  bool Start(const Ref<ILSOperation>& operation, ILSOperation*& role);
  Ref<ILSOperation> Offer(const Ref<ILSOperation>& operation);
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) override;
  void OnOperationOver(const ILSOperation& operation, bool succeeded);
  void OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) override;
  void OnTimerEvent(TimerEventCode code, Timer* timer, uint32_t lateness) override;
  void StartTTLTimer(uint32_t minutes);
  void StopTTLTimer();
  void EndRegistration(ILSUnregisteredReason reason);
  void Notify(const ILSObjectEvent& event);
  bool FailInState(std::string_view operation);

  uint32_t id_;
  ILSClient* client_;
  ILSObjectState state_ = ILSObjectState::kNotRegistered;
  IPAddressPort server_;
  ILSAttributeList attributes_;
  std::string registeredName_;
  std::vector<Ref<ILSOperation>> operations_;
  // Those of them that decide the state.
  ILSOperation* registerOperation_ = nullptr;
  ILSOperation* unregisterOperation_ = nullptr;
  ILSOperation* updateOperation_ = nullptr;
  ProtocolHandle<LDAPSession> session_;
  uint32_t ttlMinutes_ = kDefaultTTLMinutes;
  Ref<Timer> ttlTimer_;
  ListenerList<ILSObjectListener> listeners_;
};

}  // namespace velafon
