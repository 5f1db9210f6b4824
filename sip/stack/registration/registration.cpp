/*
 * Keeps the phone registered with its SIP proxy by a state machine that sends REGISTER requests.
 * Kick, Refresh and OnExit begin a round, StartAttempt sets the state and sends, and Deliver lets
 * only the awaited answer through. The outcome then leads to a new state, a timer or another
 * round. New settings wait until StartAfresh moves them into active_, so a binding is removed with
 * the settings it was made with.
 */
#include "sip/stack/registration/registration.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "core/local_address.h"
#include "sip/message/headers/addresses.h"
#include "sip/message/headers/date.h"
#include "sip/message/headers/numbers.h"
#include "sip/message/headers/retry_after.h"
#include "sip/stack/packet/builders.h"
#include "sip/stack/registration/registration_entity.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {
namespace {

constexpr uint32_t kDefaultExpirySeconds = 3600;

ProtocolHandle<CProtocolSIPRegistration> instance;

// Compares address and port only, so another account on the same server counts as the same server
// and is held to the wait it asked for.
bool IsSameServer(const SIPRegistrationSettings& one, const SIPRegistrationSettings& other) {
  return one.ProxyAddress.address == other.ProxyAddress.address && one.ProxyPort == other.ProxyPort;
}

void TellHostOfCompletion() {
  if (ISIPHost* host = CProtocolSIPCore::GetHost()) {
    host->CheckExitReady();
  }
}

}  // namespace

ISIPRegistration* GetSIPRegistration() {
  return instance.Get();
}

CProtocolSIPRegistration::CProtocolSIPRegistration(ISIPRegistrationListener& listener,
                                                   std::string name)
    : Protocol(std::move(name)),
      listener_(&listener),
      entity_(AddEntity<CEntitySIPRegistration>(*this)),
      callId_(CProtocolSIPCore::GetLocalURI()) {
  instance = this;
  NotifyListener(SIPRegistrationEvent::kReset);
}

void CProtocolSIPRegistration::Initialize() {
  Protocol::Initialize();
  subsystem_.emplace(kSIPRegistrationName, this);
  Kick();
}

void CProtocolSIPRegistration::Kick() {
  LogSIP() << "CProtocolSIPRegistration::Kick()";
  switch (state_) {
    case State::kRegistering:
    case State::kUnregistering:
      LogSIP() << "SIP Registration in intermittent state, queueing request.";
      break;
    case State::kRegistered:
      // Changed settings first remove the old binding, while active_ still describes it.
      // OnUnregistered then leads to StartAfresh, which takes up the new ones. Unchanged settings
      // send nothing.
      if (active_ != SIPRegistrationSettings::Load()) {
        digest_ = {};
        localTag_ = CProtocolSIPCore::MakeTag();
        StartAttempt(State::kUnregistering);
      }
      break;
    case State::kFailed:
    case State::kNotRegistered:
      // The server's Retry-After holds for new settings too (RFC 3261, 21.5.4); the REGISTER at
      // its end takes them up.
      if (awaitingRetryAfter_ && IsSameServer(SIPRegistrationSettings::Load(), active_)) {
        LogSIP() << "SIP Registration waits as the proxy asked.";
        kickedDuringWait_ = true;
      } else {
        StartAfresh();
      }
      break;
    case State::kStarting:
      // Stays so if there is nothing to remove, and a later Kick can start from there. Otherwise
      // StartAttempt replaces it at once, and the first registration follows from OnUnregistered.
      state_ = State::kNotRegistered;
      // An earlier run may have left bindings behind.
      if (active_.WantsRegistration() && !exiting_) {
        localTag_ = CProtocolSIPCore::MakeTag();
        StartAttempt(State::kUnregistering);
      }
      break;
  }
}

void CProtocolSIPRegistration::OnExit() {
  LogSIP() << "CProtocolSIPRegistration::OnExit()";
  // With a REGISTER under way there is no binding to remove yet, so the flag has to do:
  // OnRegistered sees it and calls this method again.
  exiting_ = true;
  if (IsRegistered()) {
    StartAttempt(State::kUnregistering);
  }
}

void CProtocolSIPRegistration::Disconnect() {
  LogSIP() << "CProtocolSIPRegistration::Disconnect()";
  listener_ = nullptr;
}

// Sends nothing in kFailed or while a request is under way. A standing registration is renewed
// with the tag and digest it already has.
void CProtocolSIPRegistration::Refresh() {
  // Settings given during the registrar's wait go at its end, as they would have gone at once.
  if (!exiting_ && (state_ == State::kNotRegistered || kickedDuringWait_)) {
    StartAfresh();
  } else if (!exiting_ && IsRegistered()) {
    StartAttempt(State::kRegistering);
  }
}

void CProtocolSIPRegistration::StartAfresh() {
  // The state, the flags and the timer are reset before the exit test, so an exiting phone ends in
  // kNotRegistered with nothing scheduled.
  state_ = State::kNotRegistered;
  awaitingRetryAfter_ = false;
  kickedDuringWait_ = false;
  entity_.StopTimer();
  if (exiting_) {
    return;
  }
  if (SIPRegistrationSettings pending = SIPRegistrationSettings::Load(); pending != active_) {
    // Another registrar's refusals are a spell of their own, which the user is told of anew.
    if (!IsSameServer(pending, active_)) {
      NotifyListener(SIPRegistrationEvent::kReset);
    }
    active_ = std::move(pending);
    // What was kept from the old account's challenge must not sign a request for the new one.
    digest_ = {};
  }
  if (active_.WantsRegistration()) {
    localTag_ = CProtocolSIPCore::MakeTag();
    StartAttempt(State::kRegistering);
  }
}

void CProtocolSIPRegistration::StartAttempt(State state) {
  // Set first, because IsUnregistering just below and MakeREGISTER both read it.
  state_ = state;
  if (IsUnregistering()) {
    realm_.clear();
  }
  // Each attempt may answer one challenge, so a refresh can still succeed when the proxy no longer
  // takes the earlier nonce.
  challengeAnswered_ = false;
  awaitingRetryAfter_ = false;
  kickedDuringWait_ = false;
  entity_.StopTimer();
  SendRegister();
}

void CProtocolSIPRegistration::SendRegister() {
  Ref<CPacketOutSIP2> request = MakeREGISTER();
  // An address of record that does not parse ends like a failed transaction. After an
  // unregistering attempt this may lead through StartAfresh to a registering one, whose failure
  // ends in kFailed, so the calls do not go round.
  if (!request) {
    OnTransactionFailure();
    return;
  }
  CProtocolSIPTransactionManager::SendPacket(std::move(request));
  NotifyListener(SIPRegistrationEvent::kRequestSent);
}

Ref<CPacketOutSIP2> CProtocolSIPRegistration::MakeREGISTER() {
  CTaggedNameAddr to;
  std::string_view record = active_.AddressOfRecord;
  if (to.ParseWithParams(record, /*extractTag=*/true) != kParseOk) {
    return nullptr;
  }
  // The To of a REGISTER has no tag, so one in the configured address is dropped before From is
  // copied from it and given the phone's own.
  to.m_strTag.clear();
  CTaggedNameAddr from = to;
  from.m_strTag = localTag_;
  Ref<CPacketOutSIP2> request = MakeSIPRequest({.method = SIP_REGISTER,
                                                .uri = "sip:" + active_.ProxyDomain,
                                                .from = from,
                                                .to = to,
                                                .callId = callId_,
                                                .cseq = ++cseq_,
                                                .transport = GetTransport()});
  if (IsUnregistering()) {
    // A registrar takes "*" only together with an Expires of 0, and then removes every binding of
    // the address of record, not just this phone's (RFC 3261, 10.2.2).
    request->SetHeader(MakeRawHeader<CHeaderContact>("*"));
    request->SetHeader(MakeRawHeader<CHeaderExpires>("0"));
  } else {
    // No Expires is set here, which leaves the time to the registrar; GetGrantedSeconds reads it
    // from the answer.
    request->SetHeader(MakeRawHeader<CHeaderContact>('<' + GetContactURI() + '>'));
  }
  request->SetDestination({active_.ProxyAddress.address, active_.ProxyPort});
  request->m_nOriginatorId = GetId();
  digest_.Sign(*request);
  return request;
}

std::string CProtocolSIPRegistration::GetContactURI() const {
  // As the transport will name the phone to the proxy.
  const IPAddressPort own =
      GetLocalTransportAddressFor({active_.ProxyAddress.address, active_.ProxyPort});
  return "sip:" + own.ToText() + (active_.PreferredRegistrationTCP ? ";transport=tcp" : "");
}

SIPTransport CProtocolSIPRegistration::GetTransport() const {
  return active_.PreferredRegistrationTCP ? SIPTransport::kTCP : SIPTransport::kUDP;
}

void CProtocolSIPRegistration::Deliver(EventPtr event) {
  LogSIP() << "CProtocolSIPRegistration::Deliver()";
  if (IsAwaitedResponse(ReceivedPacket(event))) {
    OnDataFromNetwork(ReceivedPacket(event));
  } else {
    LogSIP() << "CProtocolSIPRegistration::Deliver() - discarding data from network";
  }
}

// The CSeq must be that of the latest request. Once the challenge to number 7 has been answered
// with number 8, a late copy of the answer to 7 is discarded. Provisional answers are passed over,
// as the final one is still to come.
bool CProtocolSIPRegistration::IsAwaitedResponse(const CPacketSIP2& response) const {
  return (IsRegistering() || IsUnregistering()) && response.IsResponseToREGISTER() &&
         !response.IsProvisional() && response.GetCallID() == callId_ &&
         response.GetCSeqNumber() == cseq_;
}

void CProtocolSIPRegistration::OnDataFromNetwork(const CPacketSIP2& response) {
  LogSIP() << "CEntitySIPRegistration::OnDataFromNetwork";
  // Tested before the outcome, since a challenge would otherwise count as a refusal. A second one
  // in the same attempt does count as that and falls through to the branches below.
  if (!challengeAnswered_ && response.HasUsableChallenge()) {
    AnswerChallenge(response);
  } else if (IsUnregistering()) {
    if (response.IsSuccess()) {
      LogSIP() << "SIP Proxy Unregistration succeeded.";
    }
    OnUnregistered(response.IsSuccess() ? std::nullopt : GetRetryAfterSeconds(response));
  } else if (response.IsSuccess()) {
    LogSIP() << "SIP Proxy Registration succeeded.";
    OnRegistered(GetGrantedSeconds(response));
  } else {
    LogSIP() << "SIP Proxy Registration failed: " << PeerText(response.GetStatusLine().m_strReason);
    if (const std::optional<uint32_t> retryAfterSeconds = GetRetryAfterSeconds(response)) {
      OnDeferred(*retryAfterSeconds);
    } else {
      OnFailed();
    }
  }
}

std::optional<uint32_t> CProtocolSIPRegistration::GetRetryAfterSeconds(
    const CPacketSIP2& response) {
  const auto* retryAfter = response.Find<CHeaderRetryAfter>();
  if (!retryAfter || retryAfter->m_nKind == ERetryAfterKind::kNone) {
    return std::nullopt;
  }
  if (retryAfter->m_nKind == ERetryAfterKind::kSeconds) {
    return retryAfter->m_nSeconds;
  }
  // A moment, as RFC 2543 allowed, counts from the registrar's own clock where the response gives
  // it, since the two clocks need not agree.
  const auto* date = response.Find<CHeaderDate>();
  const std::optional<CSIPDate> sent = date ? ParseAs<CSIPDate>(date->ToString()) : std::nullopt;
  const int64_t now = sent ? sent->GetTime() : std::time(nullptr);
  // With a moment of 12:10 and a Date of 12:08 the wait is 120 seconds, whatever the phone's clock
  // shows. A moment already past gives 0 instead of wrapping round to a huge unsigned number.
  return static_cast<uint32_t>(std::clamp<int64_t>(retryAfter->m_date.GetTime() - now, 0,
                                                   std::numeric_limits<uint32_t>::max()));
}

void CProtocolSIPRegistration::AnswerChallenge(const CPacketSIP2& response) {
  // The answer goes out through SendRegister because StartAttempt would clear this flag, and a
  // wrong password would then be challenged and answered without end.
  challengeAnswered_ = true;
  // The options may already hold the next account, whose password is not for this proxy.
  digest_.Authenticate(response.HasSingleProxyChallenge(), *response.GetChallenge(), "REGISTER",
                       "sip:" + active_.ProxyDomain,
                       {active_.ProxyUserName, active_.ProxyUserPassword});
  SendRegister();
}

// RFC 3261, 10.2.4. The response lists the bindings of the user's other phones too.
uint32_t CProtocolSIPRegistration::GetGrantedSeconds(const CPacketSIP2& response) const {
  const auto own = ParseAs<CSIPURL>(GetContactURI());
  if (const auto* contact = response.Find<CHeaderContact>(); contact && own) {
    for (const CContactItem& item : contact->m_value.m_items) {
      if (item.m_eExpiresKind == CContactItem::ExpiresKind::kSeconds &&
          item.m_nameAddr.m_url.IsEqual(*own)) {
        return item.m_nExpiresSeconds;
      }
    }
  }
  const auto* expires = response.Find<CHeaderExpires>();
  return expires ? expires->m_nSeconds : kDefaultExpirySeconds;
}

// In any other state no request is awaited, and the failure changes nothing.
void CProtocolSIPRegistration::OnTransactionFailure() {
  if (IsUnregistering()) {
    LogSIP() << BoldOn << "SIP:" << BoldOff << " Proxy unregistration transaction failed.";
    OnUnregistered();
  } else if (IsRegistering()) {
    LogSIP() << BoldOn << "SIP:" << BoldOff << " Proxy registration transaction failed.";
    OnFailed();
  }
}

void CProtocolSIPRegistration::OnRegistered(uint32_t expirySeconds) {
  state_ = State::kRegistered;
  realm_ = digest_.GetRealm();
  entity_.ScheduleRefresh(expirySeconds);
  NotifyListener(SIPRegistrationEvent::kRegistered);
  // An exit asked for while the REGISTER was under way can remove the binding now that it exists.
  // The attempt that OnExit starts also stops the refresh timer just set.
  if (exiting_) {
    OnExit();
  }
  TellHostOfCompletion();
}

// The proxy is switched off, and nothing more is sent until the user switches it on again.
void CProtocolSIPRegistration::OnFailed() {
  state_ = State::kFailed;
  realm_.clear();
  NotifyListener(SIPRegistrationEvent::kFailed);
  TellHostOfCompletion();
}

// A registrar that is restarting, overloaded or in maintenance says when to come back (RFC 3261,
// 21.5.4). That is a wait rather than a failure: the proxy stays on, and the REGISTER goes again at
// the end of it, for the settings of that time.
void CProtocolSIPRegistration::OnDeferred(uint32_t retryAfterSeconds) {
  WaitAsAsked(retryAfterSeconds);
  realm_.clear();
  NotifyListener(SIPRegistrationEvent::kDeferred);
  TellHostOfCompletion();
}

void CProtocolSIPRegistration::WaitAsAsked(uint32_t retryAfterSeconds) {
  // This state, unlike kFailed, lets Refresh send again, while the flag set below makes Kick hold
  // back for the same server.
  state_ = State::kNotRegistered;
  entity_.ScheduleRetry(retryAfterSeconds);
  awaitingRetryAfter_ = true;
}

// Ends an unregistering attempt whatever its outcome, so a proxy that refuses or does not answer
// cannot block new settings or the exit. When exiting, StartAfresh sends nothing, and the host is
// then asked to check whether it can leave.
void CProtocolSIPRegistration::OnUnregistered(std::optional<uint32_t> retryAfterSeconds) {
  NotifyListener(SIPRegistrationEvent::kReset);
  if (retryAfterSeconds && !exiting_ && IsSameServer(SIPRegistrationSettings::Load(), active_)) {
    // The registrar is not asked again before the time it gave, as after a refused REGISTER.
    // Another one has asked nothing.
    WaitAsAsked(*retryAfterSeconds);
  } else {
    StartAfresh();
  }
  TellHostOfCompletion();
}

void CProtocolSIPRegistration::NotifyListener(SIPRegistrationEvent event) {
  // Null after Disconnect, while answers may still come in.
  if (listener_) {
    listener_->OnRegistrationEvent(event, *this);
  }
}

}  // namespace velafon
