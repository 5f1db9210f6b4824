#include "sip/stack/session/session.h"

#include "call/call_notification.h"
#include "core/local_address.h"
#include "core/options.h"
#include "platform/message_loop.h"
#include "platform/text.h"
#include "sip/message/headers/products.h"
#include "sip/message/lexer.h"
#include "sip/message/text_conversion.h"
#include "sip/stack/session/session_entity.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"

namespace velafon {
namespace {

/// The phone's user, as the From of its calls to `firstHop`.
std::optional<CTaggedNameAddr> MakeLocalNameAddr(IPAddressPort firstHop) {
  const Options& options = GetOptions();
  const std::string name = options.NameFirst + ' ' + options.NameLast;
  const std::string address = options.IsProxyRegistrationUsable()
                                  ? std::string(Trim(options.AddressOfRecord))
                                  : "sip:" + GetLocalTransportAddressFor(firstHop).ToText();
  // Without a name the display name is left out, not written as a quoted blank.
  const std::string displayName = Trim(name).empty() ? std::string() : QuoteString(name);
  auto user = HasLineBreak(name) ? std::nullopt
                                 : ParseAs<CTaggedNameAddr>(displayName + '<' + address + '>');
  if (user) {
    CProtocolSIPCore::ApplyAddressOfRecordUser(user->m_url);
  }
  return user;
}

}  // namespace

CProtocolSIPSession::CProtocolSIPSession(ProtocolId ownerId, std::string dialString,
                                         std::string name)
    : CProtocolCall(ownerId, std::move(dialString), std::move(name)) {
  if (CreateOutgoing()) {
    MarkCreated();
  }
}

CProtocolSIPSession::CProtocolSIPSession(ProtocolId ownerId,
                                         std::unique_ptr<CSIPPacketInEvent> invite,
                                         std::string name)
    : CProtocolCall(ownerId, {}, std::move(name)), receivedInvite_(std::move(invite)) {
  CreateIncoming();
  MarkCreated();
}

CProtocolSIPSession::~CProtocolSIPSession() {
  RemoveAllEntities();
}

bool CProtocolSIPSession::CreateOutgoing() {
  const auto url = ParseAs<CSIPURL>(GetAddressString());
  const auto user = url ? MakeLocalNameAddr(GetFirstHop(*url)) : std::nullopt;
  if (!url || !url->m_bSIP || !user ||
      !(url->m_hostPort.m_host.IsIPv4() || CProtocolSIPCore::IsProxyRegistered()) ||
      !media_.MakeOffer()) {
    return false;
  }
  transport_ = GetCallTransport(*url);
  callId_ = CProtocolSIPCore::GetLocalURI();
  localTag_ = CProtocolSIPCore::MakeTag();
  requestURI_ = *url;
  requestURI_.ClearHeadersTransportMethod();
  to_.m_url = *url;
  to_.m_url.ClearTransport();
  from_ = *user;
  from_.m_strTag = localTag_;

  AddEntity<CEntitySessionSIP2>(*this).SendINVITE();
  DescribeCall("Creating outgoing SIP call");
  return true;
}

void CProtocolSIPSession::CreateIncoming() {
  const CPacketSIP2& invite = GetReceivedINVITE();
  if (LogStream log = LogSIPInfo(GetId())) {
    log << "Incoming session from " << PeerText(MaskSIPSecrets(invite.GetFrom().ToString()));
  }
  LogSIPInfo(GetId()) << "Arrived from " << invite.GetSource().ToTextWithPort();
  transport_ = invite.m_eTransport;
  callId_ = invite.GetCallID();
  remoteTag_ = invite.GetFromTag();
  localTag_ = invite.HasToTag() ? invite.GetToTag() : CProtocolSIPCore::MakeTag();
  connections_->Add(invite.m_nConnectionId);

  Session().incoming = true;
  Session().remoteAddress = invite.GetSource();
  SetRemoteName(invite.GetFrom(), "Anonymous");
  SetPeerProgramFromHeader(invite);
  DescribeCall("Answering incoming SIP call");

  if (AddEntity<CEntitySessionSIP2>(*this).StartIncoming()) {
    // The 100 Trying leaves in this turn of the driver, and the owner hears of the call in the
    // next: the window's work on a new call must not hold the caller's answer back.
    MessageLoop::Current().Post([session = ProtocolHandle<CProtocolSIPSession>(this)] {
      if (session && !session->IsDead() && !session->HasEndReason()) {
        session->AnnounceIncoming();
      }
    });
  }
}

void CProtocolSIPSession::AnnounceIncoming() {
  // The call has no link yet, so it posts to its owner itself.
  if (Protocol* owner = FindById(GetOwnerId())) {
    owner->PostFromBelow(std::make_unique<CCallNotificationEvent>(kIncomingCall, GetId()));
    owner->PostFromBelow(std::make_unique<CCallNotificationEvent>(kCallUpdated, GetId()));
  }
}

void CProtocolSIPSession::DescribeCall(std::string_view status) {
  Session().sessionType = kSessionTypeSIP;
  Session().callType = GetTransportName(transport_);
  SetStatus(status);
}

void CProtocolSIPSession::Initialize() {
  CProtocolCall::Initialize();
  // A call that could not even be answered can say so only now that it is linked.
  if (receivedInvite_ && HasEndReason()) {
    Die();
  }
}

EventPtr CProtocolSIPSession::FilterEvent(EventPtr event, bool /*fromAbove*/) {
  if (event->GetType() == EVENT_SIP_PACKET_IN) {
    connections_->Add(ReceivedPacket(event).m_nConnectionId);
  }
  return event;
}

bool CProtocolSIPSession::PostCommand(SIPSessionCommand command) {
  PostFromAbove(std::make_unique<CSIPSessionCommandEvent>(command));
  return true;
}

bool CProtocolSIPSession::SetEndReason(int32_t code, std::string_view text,
                                       std::string_view details) {
  if (code == EndReason::kNone) {
    Session().status = text;
    NotifyCallUpdated();
  }
  return CProtocolCall::SetEndReason(code, text, details);
}

bool CProtocolSIPSession::MatchesTags(const CPacketSIP2& request) const {
  // The copies of the first INVITE, and its CANCEL, cannot know our tag.
  const bool ofFirstInvite = receivedInvite_ && !request.HasToTag() &&
                             (request.IsINVITE() || request.GetMethod() == SIP_CANCEL) &&
                             request.GetCSeqNumber() == GetReceivedINVITE().GetCSeqNumber();
  return request.GetFromTag() == remoteTag_ && (request.GetToTag() == localTag_ || ofFirstInvite);
}

void CProtocolSIPSession::OnTransactionFailure() {
  if (established_) {
    LogSIP() << "Ignoring transaction faliure because it is in ESTABLISHED state";
    return;
  }
  constexpr std::string_view kReason = "Timeout or transport failure";
  SetEndReason(EndReason::kNormal, kReason, kReason);
  Hangup();
}

void CProtocolSIPSession::SetRemoteName(const CNameAddr& party, std::string_view otherwise) {
  const std::string name = ReceivedBytesToText(Trim(party.GetDisplayName()));
  Session().remoteName = name.empty() ? otherwise : name;
}

void CProtocolSIPSession::SetPeerProgram(std::string_view name, std::string_view version) {
  Session().program = ReceivedBytesToText(name);
  Session().programVersion = ReceivedBytesToText(version);
  if (IsSameProductPeer(GetSessionInfo())) {
    media_.SetSameProductPeer();
  }
}

void CProtocolSIPSession::SetPeerProgramFromHeader(const CPacketSIP2& packet) {
  const auto takeFirst = [this](const auto* header) {
    if (!header || header->m_elements.empty()) {
      return;
    }
    if (const auto* product = std::get_if<CProduct>(&header->m_elements.front())) {
      SetPeerProgram(product->m_strName, product->m_strVersion);
    } else {
      SetPeerProgram(std::get<CComment>(header->m_elements.front()).m_strText);
    }
  };
  if (packet.IsResponse()) {
    takeFirst(packet.Find<CHeaderServer>());
  } else {
    takeFirst(packet.Find<CHeaderUserAgent>());
  }
}

void CProtocolSIPSession::Die() {
  media_.CloseMedia();
  NotifyCallUpdated();
  LogSIPHandler("CProtocolSIPSession", "Die()");
  Notify(kCallDestroyed);
  NotifyEnded();
  CProtocolSIPCore* core = CProtocolSIPCore::GetInstance();
  if (!core) {
    return;
  }
  core->RemoveSession(*this);
  // What was already on its way here still needs an answer. A copy of the first INVITE does not.
  while (EventPtr event = PopFromBelow()) {
    if (const CPacketSIP2& packet = ReceivedPacket(event);
        packet.GetMethod() != SIP_INVITE || packet.HasToTag()) {
      core->PostFromBelow(std::move(event));
    }
  }
}

}  // namespace velafon
