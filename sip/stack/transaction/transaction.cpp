/*
 * Recognises the messages of one SIP transaction and sends its own. The constructor copies from
 * the request what later messages are compared with, and adds the state machine for its kind.
 * Incoming packets are narrowed down by KeyOf and then compared in full by Matches, while outgoing
 * ones go through Send, which holds the packet so that Resend can repeat it. The key must stay as
 * the constructor leaves it, because the destructor has the manager look the transaction up by it.
 */
#include "sip/stack/transaction/transaction.h"

#include "platform/keyed_hash.h"
#include "platform/text.h"
#include "sip/stack/packet/builders.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/transaction/client_invite.h"
#include "sip/stack/transaction/client_non_invite.h"
#include "sip/stack/transaction/server_invite.h"
#include "sip/stack/transaction/server_non_invite.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {

CProtocolSIPTransaction::CProtocolSIPTransaction(SIPTransactionKind kind, const SIPMessage& request,
                                                 std::string name)
    : Protocol(std::move(name)),
      kind_(kind),
      key_(KeyOf(request)),
      reliable_(request.IsTCP()),
      requestURI_(request.GetRequestLine().m_url),
      fromURL_(request.GetFromURL()),
      toURL_(request.GetToURL()),
      toTag_(request.GetToTag()),
      cseqMethod_(request.GetCSeqMethod()),
      topVia_(*request.GetTopVia()),
      connectionUse_(SIPConnectionUse::Of(request.m_nConnectionId)) {
  if (IsClient()) {
    // Found by the responses to its request, which do not repeat its Request-URI.
    key_.response = true;
    // KeyOf gave this request a digest of its Request-URI but gives a response 0, so with the
    // digest left here the manager's lookup would miss the responses.
    key_.target = 0;
  }
  switch (kind) {
    case SIPTransactionKind::kClientINVITE:
      AddEntity<CEntityTransactionClientINVITE>(*this);
      break;
    case SIPTransactionKind::kClientNonINVITE:
      AddEntity<CEntityTransactionClientNonINVITE>(*this);
      break;
    case SIPTransactionKind::kServerINVITE:
      AddEntity<CEntityTransactionServerINVITE>(*this);
      break;
    case SIPTransactionKind::kServerNonINVITE:
      AddEntity<CEntityTransactionServerNonINVITE>(*this);
      break;
  }
}

CProtocolSIPTransaction::~CProtocolSIPTransaction() {
  CProtocolSIPTransactionManager::Forget(*this);
}

// The id may belong to another kind of protocol, which the cast turns into null; a transaction
// marked dead but not yet destroyed counts as gone.
CProtocolSIPTransaction* CProtocolSIPTransaction::Find(ProtocolId transactionId) {
  auto* transaction = dynamic_cast<CProtocolSIPTransaction*>(FindById(transactionId));
  return transaction && !transaction->IsDead() ? transaction : nullptr;
}

bool CProtocolSIPTransaction::IsClient() const {
  return kind_ == SIPTransactionKind::kClientINVITE ||
         kind_ == SIPTransactionKind::kClientNonINVITE;
}

SIPTransactionKey CProtocolSIPTransaction::KeyOf(const SIPMessage& message) {
  return KeyOf(message, message.GetCSeqMethod());
}

// Given SIP_INVITE, a CANCEL yields the key of the INVITE it is aimed at. ACK is folded into
// INVITE, so an ACK with CSeq number 5 is looked up among the INVITEs numbered 5.
SIPTransactionKey CProtocolSIPTransaction::KeyOf(const SIPMessage& message, ESIPMethod method) {
  const bool response = message.IsResponse();
  return {.response = response,
          .callId = std::string(message.GetCallID()),
          .cseqNumber = message.GetCSeqNumber(),
          // An ACK of a failure belongs to its INVITE's transaction.
          .method = method == SIP_ACK ? SIP_INVITE : method,
          .fromTag = message.GetFromTag(),
          .target = response
                        ? 0
                        : KeyedHash().Add(message.GetRequestLine().m_url.GetComparisonKey()).Get()};
}

bool CProtocolSIPTransaction::MatchesCallIdCSeqViaFromTo(const CPacketSIP2& packet) const {
  return packet.IsResponse() == IsClient() && packet.GetCallID() == key_.callId &&
         packet.GetCSeqNumber() == key_.cseqNumber && MatchesTopVia(*packet.GetTopVia()) &&
         packet.GetFromTag() == key_.fromTag && packet.GetFromURL().IsEqual(fromURL_) &&
         packet.GetToURL().IsEqual(toURL_);
}

bool CProtocolSIPTransaction::Matches(const CPacketSIP2& packet) const {
  if (!MatchesCallIdCSeqViaFromTo(packet)) {
    return false;
  }
  const ESIPMethod method = packet.GetCSeqMethod();
  if (IsClient()) {
    // If the request had no To tag, a response with any tag is taken; if it had one, the response
    // must repeat it.
    return method == cseqMethod_ && (toTag_.empty() || packet.GetToTag() == toTag_);
  }
  if (!packet.GetRequestLine().m_url.IsEqual(requestURI_)) {
    return false;
  }
  // SendFinalResponse sets toTag_ to the tag of the answer: if the INVITE came without a tag and
  // was refused with "a1", an ACK carrying "a1" matches and one with another tag does not.
  if (packet.IsACK()) {
    return (method == cseqMethod_ || (method == SIP_ACK && cseqMethod_ == SIP_INVITE)) &&
           packet.GetToTag() == toTag_;
  }
  // The To tag is left out here, or a copy of a request that came without one would no longer
  // match once the final response has set toTag_.
  return method == cseqMethod_;
}

bool CProtocolSIPTransaction::IsCancelledBy(const CPacketSIP2& cancel) const {
  return kind_ == SIPTransactionKind::kServerINVITE && cancel.GetMethod() == SIP_CANCEL &&
         MatchesCallIdCSeqViaFromTo(cancel) && cancel.GetRequestLine().m_url.IsEqual(requestURI_);
}

bool CProtocolSIPTransaction::MatchesTopVia(const CViaParm& via) const {
  // The transport names the phone in the Via of a request as it sends it.
  const CViaParm* sent = IsClient() && held_ ? held_->GetTopVia() : nullptr;
  const CViaParm& own = sent ? *sent : topVia_;
  return EqualsNoCase(via.m_sentBy.m_host.GetText(), own.m_sentBy.m_host.GetText()) &&
         via.m_sentBy.GetPort() == own.m_sentBy.GetPort() &&
         via.m_strProtocolVersion == own.m_strProtocolVersion;
}

bool CProtocolSIPTransaction::MatchesResponse(const CPacketOutSIP2& packet) const {
  return packet.IsResponse() && !IsClient() && packet.m_nTransactionId == GetId();
}

void CProtocolSIPTransaction::Send(Ref<CPacketOutSIP2> packet) {
  held_ = std::move(packet);
  held_->m_nTransactionId = GetId();
  // An answer that ends the transaction as it is sent holds the connection on its way down, lest
  // a peer that has closed its side lose it with the transaction's own hold.
  if (connectionUse_ && !held_->m_pConnectionUse &&
      held_->m_nConnectionId == connectionUse_->GetConnectionId()) {
    held_->m_pConnectionUse = connectionUse_;
  }
  Resend();
}

void CProtocolSIPTransaction::Resend() {
  if (held_) {
    // Each event shares the held packet, so a destination that the transport looked up for the
    // first sending is still set for the later ones.
    SendDown(std::make_unique<CSIPPacketOutEvent>(held_));
  }
}

void CProtocolSIPTransaction::SendACK(const CPacketSIP2& response) {
  // The ACK is built from the held INVITE before Send puts it in the INVITE's place; from then on
  // Resend repeats the ACK.
  Send(MakeSIPRequestLike(*held_, SIP_ACK, response.GetTo()));
}

void CProtocolSIPTransaction::SendFinalResponse(Ref<CPacketOutSIP2> response) {
  toTag_ = response->GetToTag();
  Send(std::move(response));
}

void CProtocolSIPTransaction::Send405(const CPacketSIP2& request) {
  // A final response that creates no dialog still carries a To tag (RFC 3261, 8.2.6.2).
  Ref<CPacketOutSIP2> response =
      MakeSIPResponse(request, kSIPMethodNotAllowed, CProtocolSIPCore::MakeTag());
  // A 405 has to say which methods are allowed instead.
  response->SetHeader(CProtocolSIPCore::MakeAllowHeader());
  Send(std::move(response));
}

void CProtocolSIPTransaction::ReportFailure() const {
  if (IsClient() && held_) {
    CProtocolSIPCore::NotifyTransactionFailureFrom(held_->m_nOriginatorId);
  }
}

void CProtocolSIPTransaction::OnTransportError() {
  // Ended first, so that Find no longer returns it while the core deals with the failure; held_ is
  // still there for ReportFailure to read.
  Abandon();
  ReportFailure();
}

void CProtocolSIPTransaction::Abandon() {
  Unlink();
  MarkDead();
}

}  // namespace velafon
