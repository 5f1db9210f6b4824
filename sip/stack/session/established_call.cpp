#include "sip/stack/session/session_entity.h"
#include "sip/stack/sip_log.h"

namespace velafon {

IPAddressPort CEntitySessionSIP2::SendACK(std::string_view logText) {
  const Ref<CPacketOutSIP2> ack = dialog_->CreateRequest(SIP_ACK, session_.transport_);
  // The ACK of a 2xx carries the INVITE's own credentials (RFC 3261, 13.2.2.4).
  if (invite_) {
    ack->m_strExtraHeaders = invite_->m_strExtraHeaders;
  }
  LogSIP() << logText;
  ack->Trace();
  session_.Send(ack, kSIPPacketDirect);
  return ack->GetDestination();
}

// The BYE of a call that the phone placed may be challenged, and is answered after the call has
// ended for the user.
void CEntitySessionSIP2::SendBYE() {
  if (invite_) {
    HandOverToCanceller();
    return;
  }
  const Ref<CPacketOutSIP2> bye = dialog_->CreateRequest(SIP_BYE, session_.transport_);
  LogSIP() << "BYE created";
  bye->Trace();
  session_.Send(bye);
}

bool CEntitySessionSIP2::OnEstablished_HangupRequest(EventPtr& /*event*/) {
  LogHandler(__func__);
  session_.SetEstablished(false);
  SendBYE();
  EndCall("Session terminated");
  return true;
}

bool CEntitySessionSIP2::OnEstablished_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& packet = ReceivedPacket(event);
  if (packet.IsINVITE()) {
    LogSIP() << "! INVITE received";
  }
  if (packet.IsSuccess() && IsResponseToINVITE(packet)) {
    OnEstablished_OKResponse();
  } else if (packet.GetMethod() == SIP_BYE) {
    OnEstablished_PeerBYE(packet);
  } else if (packet.GetMethod() == SIP_INVITE) {
    OnEstablished_ReINVITE(packet);
  } else if (packet.GetMethod() == SIP_CANCEL) {
    AnswerLateCANCEL(packet);
  }
  return true;
}

// The peer repeats its 2xx, so the ACK was lost.
void CEntitySessionSIP2::OnEstablished_OKResponse() {
  LogHandler(__func__);
  SendACK("New ACK created");
}

void CEntitySessionSIP2::OnEstablished_PeerBYE(const CPacketSIP2& bye) {
  LogHandler(__func__);
  session_.Respond(bye, kSIPOK);
  EndCall("Peer hung up");
}

// It has no effect once the INVITE is answered (RFC 3261, 9.2).
void CEntitySessionSIP2::AnswerLateCANCEL(const CPacketSIP2& cancel) {
  session_.Respond(cancel, IsForLast2xx(cancel) ? kSIPOK : kSIPNoSuchCall);
}

void CEntitySessionSIP2::OnEstablished_ReINVITE(const CPacketSIP2& invite) {
  LogHandler(__func__);
  if (IsForLast2xx(invite) || !invite.HasToTag()) {
    return;  // A late copy of an INVITE whose answer has been acknowledged.
  }
  if (const auto latest = dialog_->GetRemoteCSeq(); latest && invite.GetCSeqNumber() <= *latest) {
    RefuseUnexpected(invite);
    return;
  }
  CSIPMediaHandler& media = session_.media_;
  if (!invite.GetSDP() || !media.TakeNewOffer(*invite.GetSDP())) {
    session_.Send(dialog_->CreateResponse(invite, kSIPNotAcceptableHere));
    return;
  }
  session_.SetStatus(media.IsOnHold() ? "On Hold" : "Operational");
  if (LogStream log = LogSIP()) {
    log << "My answer to re-INVITE: " << NewLine << media.GetLocalSDP().ToString();
  }
  Send200(dialog_->CreateResponse(invite, kSIPOK), kReINVITE200);
}

bool CEntitySessionSIP2::OnReINVITE200_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& request = ReceivedPacket(event);
  if (request.IsACK() && IsForLast2xx(request)) {
    LogHandler("OnReINVITE200_ACK");
    StopAwaitingACK();
  } else if (request.IsINVITE()) {
    LogHandler("OnReINVITE200_NewerReINVITE");
    OnWaitingFor200ACK_INVITE(request);
  } else if (request.GetMethod() == SIP_BYE) {
    LogHandler("OnReINVITE200_BYE");
    OnEstablished_PeerBYE(request);
  } else if (request.GetMethod() == SIP_CANCEL) {
    AnswerLateCANCEL(request);
  } else {
    LogSIP() << "SessionSIP2::OnReINVITE200_DataFromNetwork: request discarded.";
  }
  return true;
}

bool CEntitySessionSIP2::OnReINVITE200_TimeoutRetransmit(EventPtr& event) {
  LogSIP() << "SessionSIP2::OnReINVITE200_TimeoutRetransmit: calling substitute:";
  return OnWaitingFor200ACK_TimeoutRetransmit(event);
}

bool CEntitySessionSIP2::OnReINVITE200_Timeout(EventPtr& event) {
  LogHandler(__func__);
  return OnEstablished_HangupRequest(event);
}

bool CEntitySessionSIP2::OnReINVITE200_HangupRequest(EventPtr& event) {
  LogHandler(__func__);
  return OnEstablished_HangupRequest(event);
}

}  // namespace velafon
