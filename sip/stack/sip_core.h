#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "call/protocol_call.h"
#include "call/refused_calls.h"
#include "core/protocol.h"
#include "sip/stack/sip_host.h"
#include "sip/stack/sip_registration.h"

namespace velafon {

class CHeader;
class CPacketOutSIP2;
class CPacketSIP2;
class CProtocolSIPCanceller;
class CProtocolSIPRegistration;
class CProtocolSIPSession;
class CProtocolSIPTransactionManager;
class CSIPURL;
struct CSIPPacketInEvent;

/// The outcome of dialling a SIP address.
struct NewSIPSession {
  /// Null if the address was refused. Otherwise ask IsCreated, then link and attach the call.
  std::unique_ptr<CProtocolCall> session;
  /// Why it was refused; with a session, at most a warning.
  std::string error;
  /// The refusal's cause lies in the phone rather than in the address, and the user is told it.
  bool tellUser = false;
};

/// The root of the SIP stack. It brings up the layers below it and the proxy registration, creates
/// the calls, and finds the call for each message that arrives. There is one at a time.
class CProtocolSIPCore final : public Protocol, private ISIPRegistrationListener {
 public:
  /// The owner is a protocol that implements ISIPHost.
  CProtocolSIPCore(ProtocolId ownerId, std::string name);
  ~CProtocolSIPCore() override;

  static CProtocolSIPCore* GetInstance();

  /// Both are null once the core or its owner is gone.
  static Protocol* GetOwner();
  static ISIPHost* GetHost();

  void Initialize() override;

  /// Ends the whole stack with its calls, and frees its ports.
  void OnDetach() override;

  /// Places a call. The core must be attached to its driver, but need not have run yet.
  NewSIPSession GetNewSIPSession(std::string_view dialString);

  /// Hands the call of a received INVITE to the host, or refuses the INVITE.
  void GetNewSIPSession(std::unique_ptr<CSIPPacketInEvent> invite);

  void AddSession(CProtocolSIPSession& session);

  /// From now on no message reaches the session, and nothing it says reaches the host.
  void RemoveSession(CProtocolSIPSession& session);

  /// Takes over what remains of an outgoing call that was given up before its answer.
  void AddCanceller(std::unique_ptr<CProtocolSIPCanceller> canceller);

  CProtocolSIPSession* FindSessionForRequest(const CPacketSIP2& request) const;

  /// A session or a canceller.
  Protocol* FindSessionForResponse(const CPacketSIP2& response) const;

  /// A server transaction gave up waiting for its ACK.
  static void NotifyTransactionFailure(ProtocolId transactionId);

  /// A request of that session or registration timed out or could not be sent.
  static void NotifyTransactionFailureFrom(ProtocolId originatorId);

  static bool IsProxyRegistered();

  /// Which of the SIP ports another program holds, so that SIP is off over their transports; empty
  /// while the phone has both, or before the stack is up.
  static std::string DescribeTakenPorts();

  /// Gives the request this phone's Via, with a new branch.
  static void AddVia(CPacketOutSIP2& request);

  static std::unique_ptr<CHeader> MakeAllowHeader();
  static std::unique_ptr<CHeader> MakeUserAgentHeader();

  /// A random decimal number.
  static std::string MakeTag();

  /// A new Call-ID.
  static std::string GetLocalURI();

  /// While the phone is registered, gives a URL without a user that of the address of record.
  static void ApplyAddressOfRecordUser(CSIPURL& url);

 private:
  void OnRegistrationEvent(SIPRegistrationEvent event, ISIPRegistration& registration) override;
  static void AlertUser(std::string_view text);

  ProtocolId ownerId_;
  ProtocolHandle<CProtocolSIPTransactionManager> transactionManager_;
  ProtocolHandle<CProtocolSIPRegistration> registration_;
  std::vector<ProtocolHandle<CProtocolSIPSession>> sessions_;
  std::vector<ProtocolHandle<CProtocolSIPCanceller>> cancellers_;
  /// The local tags of the latest calls, by which a re-INVITE that crossed the BYE is recognised.
  std::deque<std::string> endedTags_;
  /// Calls refused while the phone had all it takes, so that a flood of INVITEs writes two lines.
  RefusedCalls refusedCalls_;
  bool proxyRegistered_ = false;
  /// The user knows that the registrar asked the phone to wait.
  bool deferralTold_ = false;
};

}  // namespace velafon
