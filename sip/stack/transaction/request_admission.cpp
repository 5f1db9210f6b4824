#include "sip/stack/transaction/request_admission.h"

#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction.h"

namespace velafon {

// The CANCEL of an INVITE still alive passes both bounds, taking another's place if one has
// answered: it ends a call already admitted. No more pass than there are INVITEs under the key,
// since URLs that differ only in a parameter that one of them lacks are equal: a peer can vary a
// CANCEL so that each still names the INVITE but none is a copy of the one before. A CANCEL that
// names none of them takes nothing from that count. Any other request gets no such pass, lest a
// flood of requests under one key grow that key's list, or the transactions, without bound.
SIPRequestAdmission::Decision SIPRequestAdmission::Judge(const CPacketSIP2& request,
                                                         const Transactions* sharing,
                                                         const Transactions* invites,
                                                         size_t serverTransactions) {
  const CancelOfInvite cancel = FindCancelled(request, sharing, invites);
  Decision decision{.cancelsInvite = cancel.namesOne};
  if (sharing && sharing->size() >= kMaxTransactionsPerKey && !cancel.passes) {
    decision.verdict = Verdict::kRefuseAsLoop;
    return decision;
  }
  if (request.IsTCP() || serverTransactions < ceiling_) {
    return decision;
  }
  if (atCeiling_.Count()) {
    LogFloodNotice(LogLevel::kDebug, kSIPLogSource)
        << "Too many transactions (" << serverTransactions
        << "): new requests over UDP take the place of answered ones, or are dropped";
  }
  decision.replaced = TakeOldestAnswered();
  if (decision.replaced) {
    ++replacedRequests_;
  } else if (!cancel.passes) {
    ++droppedRequests_;
    decision.verdict = Verdict::kDrop;
  }
  return decision;
}

SIPRequestAdmission::CancelOfInvite SIPRequestAdmission::FindCancelled(
    const CPacketSIP2& request, const Transactions* sharing, const Transactions* invites) {
  CancelOfInvite cancel;
  if (!invites || request.GetMethod() != SIP_CANCEL) {
    return cancel;
  }
  size_t invitesAlive = 0;
  for (const auto& entry : *invites) {
    const CProtocolSIPTransaction* transaction = entry.Get();
    if (transaction && !transaction->IsDead() &&
        transaction->GetKind() == SIPTransactionKind::kServerINVITE) {
      ++invitesAlive;
      cancel.namesOne = cancel.namesOne || transaction->IsCancelledBy(request);
    }
  }
  size_t cancels = 0;
  if (sharing) {
    for (const auto& entry : *sharing) {
      const CProtocolSIPTransaction* transaction = entry.Get();
      cancels += transaction && !transaction->IsDead() && transaction->CancelsAnInvite() ? 1 : 0;
    }
  }
  cancel.passes = cancel.namesOne && cancels < invitesAlive;
  return cancel;
}

ProtocolHandle<CProtocolSIPTransaction> SIPRequestAdmission::TakeOldestAnswered() {
  while (!answered_.empty()) {
    ProtocolHandle<CProtocolSIPTransaction> oldest = answered_.begin()->second;
    answered_.erase(answered_.begin());
    if (oldest) {
      return oldest;
    }
  }
  return {};
}

void SIPRequestAdmission::OnAnswered(CProtocolSIPTransaction& transaction) {
  if (transaction.GetAnsweredOrder() == 0) {
    transaction.SetAnsweredOrder(++lastAnswered_);
    answered_.emplace_hint(answered_.end(), lastAnswered_, &transaction);
  }
}

void SIPRequestAdmission::OnEnded(const CProtocolSIPTransaction& transaction,
                                  size_t serverTransactions) {
  answered_.erase(transaction.GetAnsweredOrder());
  // Told once the flood has clearly eased, not each time one transaction ends beneath it.
  const size_t eased = ceiling_ / 4 * 3;
  if (serverTransactions <= eased) {
    TellEased();
  }
}

// The stack ends: a flood still on has its count written all the same.
void SIPRequestAdmission::Clear() {
  answered_.clear();
  TellEased();
}

void SIPRequestAdmission::TellEased() {
  if (atCeiling_.Ease()) {
    LogFloodNotice(LogLevel::kDebug, kSIPLogSource)
        << "Accepting new requests over UDP again; " << replacedRequests_
        << " took the place of answered ones and " << droppedRequests_ << " were dropped";
    replacedRequests_ = 0;
    droppedRequests_ = 0;
  }
}

}  // namespace velafon
