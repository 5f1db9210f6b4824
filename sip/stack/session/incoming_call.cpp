#include "core/options.h"
#include "sip/stack/session/session_entity.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/timing.h"
#include "sip/stack/transaction/transaction.h"

namespace velafon {
namespace {

constexpr uint32_t kFirstRingingDelayMs = 300;
constexpr uint32_t kRingingIntervalMs = 35000;

}  // namespace

bool CEntitySessionSIP2::StartIncoming() {
  LogSIP() << "Creating incoming session";
  if (!session_.Respond(session_.GetReceivedINVITE(), kSIPTrying)) {
    constexpr std::string_view kReason = "Transport layer problem";
    session_.SetEndReason(EndReason::kNormal, kReason, kReason);
    return false;
  }
  ringingTimer_.Start(kFirstRingingDelayMs);
  SetState(kProvisionalResponseSent);
  return true;
}

bool CEntitySessionSIP2::OnProvisionalResponseSent_RetransmissionTimeout(EventPtr& /*event*/) {
  LogHandler(__func__);
  session_.Respond(session_.GetReceivedINVITE(), kSIPRinging);
  ringingTimer_.Start(kRingingIntervalMs);
  return true;
}

bool CEntitySessionSIP2::OnProvisionalResponseSent_Accept(EventPtr& /*event*/) {
  LogHandler(__func__);
  ringingTimer_.Stop();
  const CPacketSIP2& invite = session_.GetReceivedINVITE();
  if (!session_.media_.TakeOfferMakeAnswer(*invite.GetSDP())) {
    // RFC 3261, 13.3.1.3: the offer is well formed, but the phone can take none of its streams.
    session_.Respond(invite, kSIPNotAcceptableHere);
    EndCall("Unable to agree on audio streams");
    return true;
  }
  session_.SetActive(true);
  Ref<CPacketOutSIP2> response = session_.MakeResponse(invite, kSIPOK);
  if (!CProtocolSIPSession::ResolveResponseDestination(invite, *response)) {
    EndCall("Problem with transport layer");
    return true;
  }
  dialog_.emplace().InitAsUAS(invite, *response);
  Send200(std::move(response), kWaitingFor200ACK);
  return true;
}

bool CEntitySessionSIP2::OnProvisionalResponseSent_Reject(EventPtr& /*event*/) {
  LogHandler(__func__);
  const bool sent = session_.Respond(session_.GetReceivedINVITE(), kSIPBusyHere);
  EndCall(sent ? "Incoming call rejected" : "Problem with transport layer");
  return true;
}

// Whether to take a call is the user's choice, unless the phone is closing or the caller is lost.
bool CEntitySessionSIP2::OnProvisionalResponseSent_HangupRequest(EventPtr& event) {
  LogHandler(__func__);
  const ISIPHost* host = CProtocolSIPCore::GetHost();
  if (!host || host->IsClosing() || session_.HasEndReason()) {
    OnProvisionalResponseSent_Reject(event);
  }
  return true;
}

bool CEntitySessionSIP2::OnProvisionalResponseSent_PeerCANCEL(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& request = ReceivedPacket(event);
  const CPacketSIP2& invite = session_.GetReceivedINVITE();
  // A CANCEL names its INVITE by all that a copy of the INVITE would share with it (RFC 3261, 9.2);
  // one that names another request of the call is answered 481. Without the INVITE's transaction,
  // which a failed send ends, the CSeq number is all there is to go by.
  const CProtocolSIPTransaction* inviteTransaction =
      CProtocolSIPTransaction::Find(invite.m_nTransactionId);
  const bool cancels = request.GetMethod() == SIP_CANCEL &&
                       (inviteTransaction ? inviteTransaction->IsCancelledBy(request)
                                          : request.GetCSeqNumber() == invite.GetCSeqNumber());
  if (!cancels && request.GetMethod() != SIP_BYE) {
    RefuseUnexpected(request);
    return true;
  }
  session_.Respond(request, kSIPOK);
  session_.Respond(invite, kSIPRequestTerminated);
  EndCall("Cancelled by peer");
  return true;
}

// A 2xx ends its transaction, so it is repeated from here (RFC 3261, 13.3.1.4).
void CEntitySessionSIP2::Send200(Ref<CPacketOutSIP2> response, SIPSessionState awaitingAck) {
  last2xx_ = std::move(response);
  last2xx_->SetBody(session_.media_.GetLocalSDP());
  session_.Send(last2xx_);
  retransmissionInterval_ = GetOptions().SIPTimerT1;
  retransmissionTimer_.Start(retransmissionInterval_);
  ackTimer_.Start(GetSIPAnswerTimeout());
  SetState(awaitingAck);
}

bool CEntitySessionSIP2::IsForLast2xx(const CPacketSIP2& request) const {
  return last2xx_ && request.GetCSeqNumber() == last2xx_->GetCSeqNumber();
}

void CEntitySessionSIP2::StopAwaitingACK() {
  retransmissionTimer_.Stop();
  ackTimer_.Stop();
  SetState(kEstablished);
}

bool CEntitySessionSIP2::OnWaitingFor200ACK_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& request = ReceivedPacket(event);
  switch (request.GetMethod()) {
    case SIP_INVITE:
      OnWaitingFor200ACK_INVITE(request);
      break;
    case SIP_CANCEL:
      OnWaitingFor200ACK_CANCEL(request);
      break;
    case SIP_ACK:
      OnWaitingFor200ACK_ACK(request);
      break;
    default:
      OnEstablished_PeerBYE(request);
  }
  return true;
}

void CEntitySessionSIP2::OnWaitingFor200ACK_INVITE(const CPacketSIP2& invite) {
  LogHandler(__func__);
  if (IsForLast2xx(invite)) {
    session_.Send(last2xx_, kSIPPacketDirect);
  } else {
    RefuseUnexpected(invite);
  }
}

void CEntitySessionSIP2::OnWaitingFor200ACK_CANCEL(const CPacketSIP2& cancel) {
  LogHandler(__func__);
  AnswerLateCANCEL(cancel);
  session_.Send(last2xx_, kSIPPacketDirect);
}

void CEntitySessionSIP2::OnWaitingFor200ACK_ACK(const CPacketSIP2& ack) {
  LogHandler(__func__);
  if (IsForLast2xx(ack)) {
    StopAwaitingACK();
    session_.SetEstablished(true);
    session_.SetStatus("Operational");
  }
}

bool CEntitySessionSIP2::OnWaitingFor200ACK_TimeoutRetransmit(EventPtr& /*event*/) {
  LogHandler(__func__);
  retransmissionInterval_ = NextSIPRetransmitInterval(retransmissionInterval_);
  retransmissionTimer_.Start(retransmissionInterval_);
  session_.Send(last2xx_, kSIPPacketDirect);
  return true;
}

bool CEntitySessionSIP2::OnWaitingFor200ACK_Timeout(EventPtr& /*event*/) {
  LogHandler(__func__);
  SendBYE();
  EndCall("Timeout");
  return true;
}

}  // namespace velafon
