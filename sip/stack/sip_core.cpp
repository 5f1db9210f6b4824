/*
 * Runs the root of the SIP stack: it attaches the transaction manager and the registration,
 * creates sessions for dialled addresses and received INVITEs, and looks up the call that a
 * message belongs to. New sessions are owned by the caller or the host; the core keeps handles to
 * them, which it lists before giving the session away. A session that ends leaves its local tag
 * behind, and an outgoing call given up early leaves a canceller, so that late messages still find
 * an answer. Registration events set the flag that decides whether host names can be dialled.
 */
#include "sip/stack/sip_core.h"

#include <algorithm>
#include <array>
#include <utility>

#include "call/phone_client.h"
#include "core/format.h"
#include "core/options.h"
#include "core/protocol_driver.h"
#include "core/unique_id.h"
#include "platform/random.h"
#include "platform/text.h"
#include "sip/message/headers/option_tags.h"
#include "sip/message/headers/products.h"
#include "sip/message/headers/via.h"
#include "sip/message/local_ip.h"
#include "sip/stack/core_entity.h"
#include "sip/stack/finish_pending_events.h"
#include "sip/stack/packet/builders.h"
#include "sip/stack/registration/registration.h"
#include "sip/stack/session/canceller.h"
#include "sip/stack/session/session.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "sip/stack/transport/connection_manager.h"

namespace velafon {
namespace {

// When a 33rd call ends, the tag of the first is forgotten, and a late re-INVITE for it is no
// longer recognised by its tag.
constexpr size_t kEndedTagsKept = 32;

ProtocolHandle<CProtocolSIPCore> instance;

/// RFC 3261, 8.1.1.7.
std::string MakeBranch() {
  // The fixed prefix marks a branch as made by the rules of RFC 3261; the 8 random octets make it
  // differ from one request to the next.
  std::array<uint8_t, 8> octets{};
  FillRandom(octets);
  return "z9hG4bK" + ToHex(octets);
}

/// Why the address cannot be called; empty if it can.
std::string_view CheckDialString(std::string_view text, CSIPURL& url) {
  // The scheme is compared without regard to case and with its colon: "sip" is too short, and
  // "sips:a" fails because its fourth character is not a colon.
  constexpr std::string_view kScheme = "SIP:";
  if (CountCharacters(text) < kScheme.size()) {
    return "SIP URL too short";
  }
  if (!StartsWithNoCase(text, kScheme)) {
    return "No SIP schema in URL";
  }
  if (url.Parse(text) != kParseOk) {
    return "Invalid URL";
  }
  if (!url.m_bSIP) {
    return "This URL is not SIP";
  }
  // A name cannot be turned into an address here, so it is accepted only while a proxy is
  // registered that can take the INVITE instead.
  if (url.m_hostPort.m_host.GetKind() == CHost::Kind::kName &&
      !CProtocolSIPCore::IsProxyRegistered()) {
    return "DNS is not supported in this UA version";
  }
  return {};
}

template <typename Call, typename Test>
Call* FindCall(const std::vector<ProtocolHandle<Call>>& calls, Test test) {
  // Skips handles whose call is gone and calls that are dead but not yet destroyed, so a message
  // cannot revive a call that is over. The first match wins.
  for (const auto& call : calls) {
    if (call && !call->IsDead() && test(*call)) {
      return call.Get();
    }
  }
  return nullptr;
}

}  // namespace

CProtocolSIPCore::CProtocolSIPCore(ProtocolId ownerId, std::string name)
    : Protocol(std::move(name)), ownerId_(ownerId), refusedCalls_(kSIPLogSource, [] {
        // The host is looked up at each question instead of being captured, since it may go before
        // the core does. With no host the answer is that there is room.
        const ISIPHost* host = GetHost();
        return !host || host->HasRoomForCall();
      }) {
  // From here on the static methods have a core to work with. A second core would take over this
  // handle.
  instance = this;
  AddEntity<CEntitySIPCore>(*this);
}

CProtocolSIPCore::~CProtocolSIPCore() = default;

CProtocolSIPCore* CProtocolSIPCore::GetInstance() {
  return instance.Get();
}

Protocol* CProtocolSIPCore::GetOwner() {
  return instance ? FindById(instance->ownerId_) : nullptr;
}

// Null also if the owner exists but does not implement ISIPHost, as the cast then fails.
ISIPHost* CProtocolSIPCore::GetHost() {
  return dynamic_cast<ISIPHost*>(GetOwner());
}

void CProtocolSIPCore::Initialize() {
  Protocol::Initialize();
  transactionManager_ = GetDriver()->Attach(
      std::make_unique<CProtocolSIPTransactionManager>("SIP Transaction Manager"));
  transactionManager_->SetUpper(*this);
  // At once, so that a call can be placed before the driver's next pass.
  transactionManager_->Initialize();
  // The listener is a private base, so the conversion has to be made here, inside the class;
  // make_unique could not make it from *this.
  ISIPRegistrationListener& listener = *this;
  registration_ =
      GetDriver()->Attach(std::make_unique<CProtocolSIPRegistration>(listener, "REGISTER support"));
}

void CProtocolSIPCore::OnDetach() {
  // The list is emptied before the walk, so a RemoveSession that comes while events are being
  // finished alters the member and not the vector under the loop. Pending events are finished
  // while the session is still linked, and then it is cut off and marked dead.
  for (auto& session : std::exchange(sessions_, {})) {
    if (session) {
      FinishPendingEvents(*session);
      session->Unlink();
      session.MarkDeadAndForget();
    }
  }
  for (auto& canceller : cancellers_) {
    canceller.MarkDeadAndForget();
  }
  // The registration is disconnected while the transaction manager is still alive; the manager
  // goes last, because the layers above send through it.
  if (registration_) {
    registration_->Disconnect();
  }
  registration_.MarkDeadAndForget();
  transactionManager_.MarkDeadAndForget();
}

NewSIPSession CProtocolSIPCore::GetNewSIPSession(std::string_view dialString) {
  CSIPURL url;
  NewSIPSession result{.error = std::string(CheckDialString(dialString, url))};
  if (!result.error.empty()) {
    return result;
  }
  // Unlike the other checks this one does not return: the text goes back as a warning, and the
  // call is still placed over the transport that GetCallTransport picks.
  if (!EqualsNoCase(url.GetTransport(), "TCP") && !EqualsNoCase(url.GetTransport(), "UDP")) {
    result.error = "Given transport is not supported in this UA version";
  }
  if (!IsInitialized()) {
    Initialize();
  }
  const SIPTransport transport = GetCallTransport(url);
  // Without a connection manager the check is skipped. If the transport is off, the fault is not
  // in the address, hence tellUser.
  if (const CProtocolSIPConnectionManager* manager = CProtocolSIPConnectionManager::GetInstance();
      manager && !manager->IsOn(transport)) {
    result.error = manager->DescribeOff(transport);
    result.tellUser = true;
    return result;
  }
  auto session = std::make_unique<CProtocolSIPSession>(ownerId_, std::string(dialString),
                                                       "CProtocolSIPSession (outgoing)");
  // Moving the unique_ptr does not move the session itself, so the handle listed here stays good
  // after ownership passes to the caller.
  AddSession(*session);
  result.session = std::move(session);
  return result;
}

std::string CProtocolSIPCore::DescribeTakenPorts() {
  const CProtocolSIPConnectionManager* manager = CProtocolSIPConnectionManager::GetInstance();
  return manager ? manager->DescribeTakenPorts() : std::string();
}

void CProtocolSIPCore::GetNewSIPSession(std::unique_ptr<CSIPPacketInEvent> invite) {
  LogSIP() << "CProtocolSIPCore::GetNewSIPSession(incoming)";
  const CPacketSIP2& request = *invite->packet;
  ISIPHost* host = GetHost();
  // Asked first, so that a re-INVITE for a call that has just ended is told so and does not ring
  // as a new call.
  if (std::ranges::find(endedTags_, request.GetToTag()) != endedTags_.end()) {
    CEntitySIPCore::Refuse(request, kSIPNoSuchCall);
  } else if (!request.GetSDP()) {
    LogSIP() << "Only client offer is supported in this build.";
    CEntitySIPCore::Refuse(request, kSIPNotAcceptableHere);
  } else if (!host || host->IsClosing()) {
    // Not counted in refusedCalls_, which is for refusals from lack of room.
    CEntitySIPCore::Refuse(request, kSIPBusyHere);
  } else if (!host->HasRoomForCall()) {
    refusedCalls_.Refuse();
    CEntitySIPCore::Refuse(request, kSIPBusyHere);
  } else {
    refusedCalls_.Take();
    // The request refers to the packet that goes with the invite, so it must not be used after
    // this move.
    auto session = std::make_unique<CProtocolSIPSession>(ownerId_, std::move(invite),
                                                         "CProtocolSIPSession (incoming)");
    // Listed before the host receives it, so lookups by Call-ID find the call whatever the host
    // does with it.
    AddSession(*session);
    host->AttachIncomingCall(std::move(session));
  }
}

void CProtocolSIPCore::AddSession(CProtocolSIPSession& session) {
  std::erase_if(sessions_, [](const auto& entry) { return !entry; });
  sessions_.emplace_back(&session);
}

// Cuts the link to the host but keeps the one below. The session leaves the list first, so
// responses with its Call-ID can now reach a canceller.
void CProtocolSIPCore::RemoveSession(CProtocolSIPSession& session) {
  std::erase_if(sessions_, [&session](const auto& entry) { return entry.Get() == &session; });
  session.Unlink(/*up=*/true, /*down=*/false);
  endedTags_.push_back(session.GetLocalTag());
  if (endedTags_.size() > kEndedTagsKept) {
    endedTags_.pop_front();
  }
}

void CProtocolSIPCore::AddCanceller(std::unique_ptr<CProtocolSIPCanceller> canceller) {
  std::erase_if(cancellers_, [](const auto& entry) { return !entry; });
  cancellers_.emplace_back(GetDriver()->Attach(std::move(canceller)));
}

// Compares the Call-ID alone; whether the tags fit too is for MatchesTags. Cancellers are not
// searched, since they take responses.
CProtocolSIPSession* CProtocolSIPCore::FindSessionForRequest(const CPacketSIP2& request) const {
  return FindCall(sessions_, [&](const auto& call) { return call.MatchesCallID(request); });
}

Protocol* CProtocolSIPCore::FindSessionForResponse(const CPacketSIP2& response) const {
  const auto matches = [&response](const auto& call) { return call.MatchesCallID(response); };
  // A session and its canceller may share a Call-ID; the session wins for as long as it is listed
  // and alive.
  Protocol* session = FindCall(sessions_, matches);
  return session ? session : FindCall(cancellers_, matches);
}

void CProtocolSIPCore::NotifyTransactionFailure(ProtocolId /*transactionId*/) {
  LogSIP() << "CProtocolSIPCore::OnTransactionFailure(TransactionID)";
}

void CProtocolSIPCore::NotifyTransactionFailureFrom(ProtocolId originatorId) {
  LogSIPHandler("CProtocolSIPCore", "OnTransactionFailureWithOriginatingEntityID");
  // The id is the one that CProtocolSIPSession::Send put in the packet. If its protocol is gone,
  // or is neither a registration nor a session, both casts give null and nothing happens.
  Protocol* originator = FindById(originatorId);
  if (auto* registration = dynamic_cast<CProtocolSIPRegistration*>(originator)) {
    registration->OnTransactionFailure();
  } else if (auto* session = dynamic_cast<CProtocolSIPSession*>(originator)) {
    session->OnTransactionFailure();
  }
}

bool CProtocolSIPCore::IsProxyRegistered() {
  return instance && instance->proxyRegistered_;
}

// Each use starts a new transaction in SIP terms. A CANCEL must not get its Via here, as it has to
// carry the branch of the INVITE that it cancels.
void CProtocolSIPCore::AddVia(CPacketOutSIP2& request) {
  auto via = std::make_unique<CHeaderVia>("2.0", GetTransportName(request.m_eTransport),
                                          GetLocalIPString(), GetOptions().SIPUDPPort);
  via->m_value.m_items.front().m_strBranch = MakeBranch();
  request.SetHeader(std::move(via));
}

std::unique_ptr<CHeader> CProtocolSIPCore::MakeAllowHeader() {
  return MakeRawHeader<CHeaderAllow>("INVITE,ACK,CANCEL,BYE");
}

std::unique_ptr<CHeader> CProtocolSIPCore::MakeUserAgentHeader() {
  return MakeRawHeader<CHeaderUserAgent>(GetOptions().SIPUserAgent);
}

std::string CProtocolSIPCore::MakeTag() {
  return std::to_string(RandomNumber());
}

std::string CProtocolSIPCore::GetLocalURI() {
  const IPAddressPort& host = GetOptions().HostAddress;
  // The braces around the generated id are cut off, so {1a2b} would give 1a2b@host. A configured
  // host address is preferred to the detected one.
  return Format("%s@%s", Trim(UniqueId::FormatText(UniqueId::Generate()), "{}"),
                host.address != 0 ? host.ToText() : GetLocalIPString());
}

void CProtocolSIPCore::ApplyAddressOfRecordUser(CSIPURL& url) {
  if (!IsProxyRegistered() || url.m_pUserInfo) {
    return;
  }
  // If the address of record does not parse, is not SIP or has no user, the URL stays as it was.
  // Just the user name is copied.
  const auto record = ParseAs<CSIPURL>(GetOptions().AddressOfRecord);
  if (record && record->m_bSIP && record->m_pUserInfo) {
    url.m_pUserInfo.emplace().m_strUser = record->m_pUserInfo->m_strUser;
  }
}

void CProtocolSIPCore::AlertUser(std::string_view text) {
  if (IPhoneClient* client = FindSubsystem(kPhoneClientName)) {
    client->OnSIPProxyRegistrationStatus(text, /*alert=*/true);
  }
}

// Keeps the two flags in step with the registrar. Two deferrals in a row alert the user once;
// after a success, a failure or a reset, the next deferral alerts again. The start of a request
// changes neither flag, so retries between deferrals stay quiet.
void CProtocolSIPCore::OnRegistrationEvent(SIPRegistrationEvent event,
                                           ISIPRegistration& /*registration*/) {
  constexpr std::string_view kSource = "SIP.Reg";
  constexpr std::string_view kFailure = "Proxy registration failed. Disabling proxy";
  constexpr std::string_view kDeferral =
      "Proxy registration refused for now. Trying again when the proxy asks";
  switch (event) {
    case SIPRegistrationEvent::kReset:
      proxyRegistered_ = false;
      deferralTold_ = false;
      break;
    case SIPRegistrationEvent::kRequestSent:
      LogSIPInfo(GetId(), kSource) << "Proxy registration started";
      break;
    case SIPRegistrationEvent::kRegistered:
      proxyRegistered_ = true;
      deferralTold_ = false;
      LogSIPInfo(GetId(), kSource) << "Proxy registration succeeded";
      break;
    case SIPRegistrationEvent::kFailed:
      proxyRegistered_ = false;
      deferralTold_ = false;
      // A failure switches the proxy off in the options themselves, whereas a deferral leaves that
      // setting alone because the registration will be tried again.
      GetOptions().UseOutboundProxy = false;
      LogSIPInfo(GetId(), kSource) << kFailure;
      AlertUser(kFailure);
      break;
    case SIPRegistrationEvent::kDeferred:
      // A registrar in maintenance refuses each REGISTER until it is back: the user hears of it
      // once, not at every refusal.
      proxyRegistered_ = false;
      LogSIPInfo(GetId(), kSource) << kDeferral;
      if (!std::exchange(deferralTold_, true)) {
        AlertUser(kDeferral);
      }
      break;
    default:
      LogSIPInfo(GetId(), kSource) << Format("Event %d", event);
  }
}

}  // namespace velafon
