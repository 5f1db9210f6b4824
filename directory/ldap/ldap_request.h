#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asn1/builder.h"
#include "core/last_error.h"
#include "core/listener_list.h"
#include "core/protocol.h"
#include "directory/ldap/ldap_search_entry.h"

namespace velafon {

class LDAPRequest;
class LDAPRequestEntity;
class LDAPRequestManager;
class ProtocolLDAPSession;

enum LDAPRequestEventCode : uint32_t {
  LDAP_REQUEST_EVENT_SENT = 0,
  /// It is the request's last response.
  LDAP_REQUEST_EVENT_RESPONSE = 1,
  LDAP_REQUEST_EVENT_TIMED_OUT = 2,
  LDAP_REQUEST_EVENT_REJECTED = 3,
  LDAP_REQUEST_EVENT_CONFIRMED = 4,
  LDAP_REQUEST_EVENT_CLOSED = 7,
};

class LDAPRequestListener {
 public:
  virtual ~LDAPRequestListener() = default;
  virtual void OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) = 0;
};

/// How long a directory server is given to answer a request of ours, counted from its last answer.
inline constexpr uint32_t kLDAPResponseTimeoutMs = 20000;

/// The result codes that we act on (RFC 2251 section 4.1.10).
enum LDAPResultCode : uint32_t { kLDAPSuccess = 0, kLDAPCompareFalse = 5, kLDAPCompareTrue = 6 };

/// Which response decides a request, and which of its result codes confirm it.
struct LDAPRequestCompletion {
  std::string_view response;
  std::vector<LDAPResultCode> successCodes = {kLDAPSuccess};
};

/// One LDAP operation in flight, with the responses that came for it. It closes by itself once it
/// is confirmed or rejected, and its driver then destroys it; hold it by a ProtocolHandle.
class LDAPRequest : public Protocol, public LastError {
 public:
  enum class State {
    kCreated,
    kAwaitingResponse,
    kConfirmed,
    kCancelled,
    kTimedOut,
    kRejected,
    kFailed,
    kClosed,
  };
  enum Error : uint32_t { kNoError, kInvalidState, kInvalidMessage, kNoSession, kSessionRefused };

  LDAPRequest(ProtocolLDAPSession& session, uint32_t messageId, std::string name);

  uint32_t GetMessageID() const { return messageId_; }
  State GetState() const;
  static std::string GetStateName(State state);
  /// Null once the session has let go of the request.
  LDAPRequestManager* GetRequestManager() const;
  void ReleaseSession() { session_ = {}; }

  /// The LDAPMessage, whose protocolOp is to be filled before Send.
  ASN1Slot GetMessage() { return ASN1Slot(message_.get()); }
  void SetCompletion(LDAPRequestCompletion completion) { completion_ = std::move(completion); }
  uint32_t GetTimeout() const { return timeoutMs_; }
  /// Only before Send. 0 is none. Each response starts the wait again.
  bool SetTimeout(uint32_t timeoutMs);

  bool Send();
  /// Tells the listeners of the response, as the last one. The entries and references of a search
  /// are then let go, and only the other responses are kept.
  void AddResponse(ASN1ValuePtr message);
  /// The same for an entry of a search, which the listeners see as the last entry.
  void AddEntry(const LDAPSearchEntry& entry);
  bool Confirmed();
  bool Rejected();
  /// Always fails: no abandonRequest is ever sent.
  bool Abandon();
  void Close();

  /// The responses that are kept: those that are not entries or references of a search.
  size_t GetKeptResponseCount() const { return responses_.size(); }
  /// Every response that has come, kept or not.
  size_t GetReceivedCount() const { return receivedCount_; }
  ASN1View GetResponse(size_t index) const;
  ASN1View GetLastResponse() const { return GetResponse(responses_.size() - 1); }
  /// The entry that the listeners are being told of; null when the response is not an entry.
  /// Since entries are not kept, GetLastResponse then gives the last response before it.
  const LDAPSearchEntry* GetLastEntry() const { return lastEntry_; }

  void AddListener(LDAPRequestListener* listener, bool atHead = false);
  bool RemoveListener(LDAPRequestListener* listener) { return listeners_.Remove(listener); }

  std::string Dump() const;

 private:
  friend class LDAPRequestEntity;

  /// Counts the response, and starts the wait for the next.
  void CountResponse();
  void Complete();
  static bool IsPartOfListing(ASN1View response);
  bool Answered(std::string_view operation, State state, LDAPRequestEventCode code);
  void Enter(State state, LDAPRequestEventCode code);
  bool FailInState(std::string_view operation);

  ProtocolHandle<ProtocolLDAPSession> session_;
  uint32_t messageId_;
  ASN1ValuePtr message_;
  std::vector<ASN1ValuePtr> responses_;
  size_t receivedCount_ = 0;
  const LDAPSearchEntry* lastEntry_ = nullptr;
  std::optional<LDAPRequestCompletion> completion_;
  uint32_t timeoutMs_ = 0;
  ListenerList<LDAPRequestListener> listeners_;
  LDAPRequestEntity& entity_;
};

/// A new LDAPMessage without an operation.
ASN1Builder NewLDAPMessage(uint32_t messageId);

}  // namespace velafon
