#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ip_address_port.h"
#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/protocol.h"
#include "directory/ldap/ldap_request_manager.h"

namespace velafon {

class LDAPMessageCodec;
struct LDAPMessageEvent;
class LDAPSessionEntity;
class ProtocolTCP;

using LDAPSession = ProtocolLDAPSession;

enum LDAPSessionEventCode : uint32_t {
  LDAP_SESSION_EVENT_CLOSED,
  LDAP_SESSION_EVENT_INITIALIZED,
  LDAP_SESSION_EVENT_CONNECTING,
  LDAP_SESSION_EVENT_CONNECT_FAILED,
  LDAP_SESSION_EVENT_CONNECTED,
  LDAP_SESSION_EVENT_CONNECTION_LOST,
  /// It is the session's last incoming message.
  LDAP_SESSION_EVENT_MESSAGE,
  LDAP_SESSION_EVENT_BINDING,
  LDAP_SESSION_EVENT_BIND_FAILED,
  LDAP_SESSION_EVENT_OPERATIONAL,
};

class LDAPSessionListener {
 public:
  virtual ~LDAPSessionListener() = default;
  virtual void OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) = 0;
};

/// Where a session connects and how it binds.
struct LDAPSessionParameters {
  IPAddressPort serverAddress;
  std::string description;
  uint32_t protocolVersion = 3;
  /// With a name, even an empty one, the session binds as soon as it is connected.
  ASN1ValuePtr distinguishedName;
  /// Without one the bind is simple and has no password.
  ASN1ValuePtr authenticationChoice;
};

/// The numbers of a SearchRequest (RFC 2251 section 4.5.1). A limit of 0 is none.
struct LDAPSearchOptions {
  enum Scope : int32_t { kBaseObject, kSingleLevel, kWholeSubtree };
  enum Deref : int32_t { kNeverDerefAliases, kDerefInSearching, kDerefFindingBase, kDerefAlways };

  int32_t scope = kBaseObject;
  int32_t derefAliases = kNeverDerefAliases;
  int32_t sizeLimit = 0;
  int32_t timeLimit = 0;
  bool typesOnly = false;
};

/// One connection to a directory server: it binds, carries requests and hands each the messages
/// that answer it. Every failure leads to LDAP_SESSION_EVENT_CLOSED, after which its driver
/// destroys it; hold it by a ProtocolHandle.
class ProtocolLDAPSession : public Protocol, public LastError {
 public:
  enum class State {
    kCreated,
    kInitialized,
    kConnecting,
    kConnected,
    kBinding,
    kOperational,
    kDisconnected,
    kClosed,
  };
  enum Error : uint32_t {
    kNoError,
    kNotImplemented,
    kInvalidState,
    kTypesNotLoaded,
    kSendFailed,
    kInvalidParameter,
    kInvalidMessage,
  };

  /// A server that makes the session keep more than this many messages that nobody asked for
  /// loses it.
  static constexpr size_t kMaxKeptMessages = 50000;
  /// The same for the answers to the requests, the entries of listings among them, and for the
  /// octets of all: no directory lists so many people. A listing of 100,000 people is two fifths
  /// of the one and less than a third of the other. A server that sends slowly and never ends
  /// meets its request's time-out first.
  static constexpr size_t kMaxAnswerMessages = 250000;
  static constexpr uint64_t kMaxKeptOctets = uint64_t{96} << 20;

  ProtocolLDAPSession();

  State GetState() const;
  static std::string GetStateName(State state);

  const LDAPSessionParameters& GetParameters() const { return parameters_; }
  /// Before Open. Port 0 is the standard port.
  bool SetServerAddress(IPAddressPort address);
  void SetDescription(std::string text) { parameters_.description = std::move(text); }
  /// These before the bind.
  bool SetProtocolVersion(uint32_t version);
  bool SetDistinguishedName(ASN1View name);
  bool SetDistinguishedName(std::string_view name);
  bool SetAuthenticationChoice(ASN1ValuePtr choice);

  bool Open();
  /// Takes the next step towards a bound session: connects, waits for the connection, or binds.
  bool Bind();
  bool Unbind();
  void Close();

  // Each makes a request from copies of values of the LDAP module, ready for its Send; or null.
  LDAPRequest* Search(ASN1View baseObject, const LDAPSearchOptions& options, ASN1View filter,
                      ASN1View attributes);
  LDAPRequest* Modify(ASN1View object, ASN1View modification);
  LDAPRequest* Add(ASN1View entry, ASN1View attributes);
  LDAPRequest* Delete(ASN1View entry);
  LDAPRequest* ModifyDN(ASN1View entry, ASN1View newRdn, bool deleteOldRdn,
                        ASN1View newSuperior = {});
  /// Confirmed for true and for false; the last response tells which.
  LDAPRequest* Compare(ASN1View entry, ASN1View assertion);
  /// Never completes by itself.
  LDAPRequest* Extended(ASN1View requestName, ASN1View requestValue = {});

  /// An empty request. Before the bind there can only be one named "Bind".
  LDAPRequest* CreateRequest(std::string_view name);
  bool SendMessage(ASN1ValuePtr message);
  LDAPRequestManager& GetRequestManager() { return requests_; }

  /// The messages that answered no request.
  size_t GetIncomingMessageCount() const { return incoming_.size(); }
  const std::vector<ASN1ValuePtr>& GetIncomingMessages() const { return incoming_; }
  ASN1View GetIncomingMessage(size_t index) const;
  ASN1View GetLastIncomingMessage() const { return GetIncomingMessage(incoming_.size() - 1); }

  void AddListener(LDAPSessionListener* listener) { listeners_.Add(listener); }
  bool RemoveListener(LDAPSessionListener* listener) { return listeners_.Remove(listener); }

  std::string Dump() const;

  void Initialize() override;
  void OnDetach() override;

 private:
  friend class LDAPRequestManager;
  friend class LDAPSessionEntity;

  struct Argument {
    bool valid;
    std::string name;
  };

  bool SendBind();
  void Route(LDAPMessageEvent& message);
  bool HasRoomForMessage();
  void Disconnect(LDAPSessionEventCode reason);
  void FinishClosing();
  void Enter(State state, LDAPSessionEventCode code);
  bool CheckBeforeBind(std::string_view operation);
  bool FailInState(std::string_view operation);
  bool FailInNamedState(std::string_view operation);
  LDAPRequest* StartRequest(std::string_view operation, std::initializer_list<Argument> arguments);
  LDAPRequest* FinishRequest(LDAPRequest& request, LDAPRequestCompletion completion);

  LDAPSessionParameters parameters_;
  LDAPRequestManager requests_{*this};
  std::vector<ASN1ValuePtr> incoming_;
  uint64_t octetsWhenEmpty_ = 0;
  ProtocolHandle<LDAPMessageCodec> codec_;
  ProtocolHandle<ProtocolTCP> tcp_;
  ListenerList<LDAPSessionListener> listeners_;
  LDAPSessionEntity& entity_;
};

}  // namespace velafon
