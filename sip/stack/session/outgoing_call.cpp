#include "platform/text.h"
#include "sip/message/text_conversion.h"
#include "sip/stack/digest/account_scope.h"
#include "sip/stack/session/canceller.h"
#include "sip/stack/session/session_entity.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"

namespace velafon {
namespace {

std::string ReasonOf(const CPacketSIP2& response) {
  return ReceivedBytesToText(response.GetStatusLine().m_strReason);
}

}  // namespace

void CEntitySessionSIP2::SendINVITE() {
  invite_ = session_.MakeINVITE();
  digest_.ApplyTo(*invite_);
  session_.Send(invite_);
  SetState(kInitialINVITESent);
}

bool CEntitySessionSIP2::OnInitialINVITESent_HangupRequest(EventPtr& /*event*/) {
  LogHandler("OnInitialINVITESent_HangupRequest()");
  // With an end reason the INVITE has failed, and there is nothing to take back.
  if (!session_.HasEndReason()) {
    HandOverToCanceller();
  }
  EndCall("Canceled");
  return true;
}

bool CEntitySessionSIP2::OnProvisionalResponseReceived_HangupRequest(EventPtr& /*event*/) {
  LogHandler(__func__);
  HandOverToCanceller();
  EndCall("Canceled", "Canceling");
  return true;
}

void CEntitySessionSIP2::HandOverToCanceller() {
  if (CProtocolSIPCore* core = CProtocolSIPCore::GetInstance()) {
    core->AddCanceller(std::make_unique<CProtocolSIPCanceller>(
        AbandonedINVITE{.invite = invite_,
                        .remoteTag = session_.remoteTag_,
                        .proceeding = GetState() == kProvisionalResponseReceived,
                        .dialog = std::move(dialog_)}));
  }
}

bool CEntitySessionSIP2::OnInitialINVITESent_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  TakeResponse(ReceivedPacket(event));
  return true;
}

bool CEntitySessionSIP2::OnProvisionalResponseReceived_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  TakeResponse(ReceivedPacket(event));
  return true;
}

bool CEntitySessionSIP2::IsResponseToINVITE(const CPacketSIP2& response) const {
  return invite_ && response.IsResponseTo(*invite_);
}

void CEntitySessionSIP2::TakeResponse(const CPacketSIP2& response) {
  if (!IsResponseToINVITE(response)) {
    return;
  }
  const bool first = GetState() == kInitialINVITESent;
  if (response.IsProvisional() && first) {
    OnInitialINVITESent_ProvisionalResponse(response);
  } else if (response.IsProvisional()) {
    OnProvisionalResponseReceived_ProvisionalResponse(response);
  } else if (response.IsSuccess()) {
    LogHandler(first ? "OnInitialINVITESent_OKResponse"
                     : "OnProvisionalResponseReceived_OKResponse");
    Establish(response);
  } else if (!AnswerChallenge(response)) {
    LogHandler(first ? "OnInitialINVITESent_FinalResponse"
                     : "OnProvisionalResponseReceived_FinalResponse");
    EndRejected(response);
  }
}

bool CEntitySessionSIP2::AnswerChallenge(const CPacketSIP2& response) {
  const CDigestChallenge* challenge =
      challengeAnswered_ ? nullptr : GetChallengeForAccount(response, *invite_);
  if (!challenge) {
    return false;
  }
  challengeAnswered_ = true;
  digest_.Authenticate(response.HasSingleProxyChallenge(), *challenge, "INVITE",
                       invite_->GetRequestLine().m_strURI);
  SendINVITE();
  return true;
}

void CEntitySessionSIP2::OnInitialINVITESent_ProvisionalResponse(const CPacketSIP2& response) {
  LogHandler(__func__);
  session_.remoteTag_ = response.GetToTag();
  session_.SetPeerProgram(response.GetServer());
  session_.SetRemoteName(response.GetTo(), response.GetToURL().ToString());
  TakeMedia(response);
  const std::string reason(Trim(ReasonOf(response)));
  session_.SetStatus(reason.empty() ? kSIPTrying.reason : reason);
  SetState(kProvisionalResponseReceived);
}

void CEntitySessionSIP2::OnProvisionalResponseReceived_ProvisionalResponse(
    const CPacketSIP2& response) {
  LogHandler(__func__);
  session_.SetPeerProgram(response.GetServer());
  TakeMedia(response);
  session_.SetStatus(ReasonOf(response));
}

// The first description is the answer; one in a later response repeats it (RFC 3261, 13.2.1).
void CEntitySessionSIP2::TakeMedia(const CPacketSIP2& response) {
  const CSDP_Session* answer = response.GetSDP();
  if (session_.media_.IsNegotiated() || (!answer && response.IsProvisional())) {
    return;
  }
  if (!answer || !session_.media_.TakeAnswer(*answer)) {
    session_.Hangup();
  }
}

void CEntitySessionSIP2::Establish(const CPacketSIP2& response) {
  dialog_.emplace().InitAsUAC(*invite_, response);
  session_.remoteTag_ = response.GetToTag();
  session_.SetRemoteName(response.GetTo(), "Anonymous");
  session_.SetPeerProgramFromHeader(response);
  TakeMedia(response);
  session_.Session().remoteAddress = {SendACK("ACK created").address, 0};
  session_.SetEstablished(true);
  SetState(kEstablished);
  session_.SetStatus("Operational");
}

void CEntitySessionSIP2::EndRejected(const CPacketSIP2& response) {
  const std::string status = response.GetStatusLine().GetCode() + ' ' + ReasonOf(response);
  LogSIPInfo(session_.GetId()) << "Session rejected. Reason: " << PeerText(status);
  EndCall("Session rejected: " + status);
}

}  // namespace velafon
