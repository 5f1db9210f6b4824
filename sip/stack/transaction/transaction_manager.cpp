#include "sip/stack/transaction/transaction_manager.h"

#include <algorithm>

#include "core/entity.h"
#include "core/protocol_driver.h"
#include "sip/stack/finish_pending_events.h"
#include "sip/stack/packet/builders.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction.h"
#include "sip/stack/transport/connection_manager.h"

namespace velafon {
namespace {

ProtocolHandle<CProtocolSIPTransactionManager> instance;

class CEntityTransactionManager final : public Entity {
 public:
  explicit CEntityTransactionManager(Protocol& manager)
      : Entity(manager, kNull, {EVENT_SIP_PACKET_IN}) {}

 private:
  enum State : uint32_t { kNull = kFirstState };

  const StateTableEntry* GetStateTable() const override {
    static constexpr StateTableEntry kTable[] = {
        Row<&CEntityTransactionManager::OnNull_Response>(kNull, EVENT_SIP_PACKET_IN, kSIPResponse),
        MakeStateTableEnd(),
    };
    return kTable;
  }

  bool OnNull_Response(EventPtr& event) {
    GetProtocol().SendUp(std::move(event));
    return true;
  }
};

}  // namespace

CProtocolSIPTransactionManager::CProtocolSIPTransactionManager(std::string name)
    : Protocol(std::move(name)) {
  instance = this;
  AddEntity<CEntityTransactionManager>(*this);
}

CProtocolSIPTransactionManager* CProtocolSIPTransactionManager::GetInstance() {
  return instance && instance->transport_ ? instance.Get() : nullptr;
}

void CProtocolSIPTransactionManager::Initialize() {
  Protocol::Initialize();
  transport_ = GetDriver()->Attach(
      std::make_unique<CProtocolSIPConnectionManager>("SIP Connection Mgmt Layer"));
  transport_->SetUpper(*this);
  // At once, as the core brings this layer up, so that what SIP can do is known when the stack is.
  transport_->Initialize();
}

void CProtocolSIPTransactionManager::OnDetach() {
  std::vector<ProtocolHandle<CProtocolSIPTransaction>> all;
  serverTransactions_ = 0;
  answered_.clear();
  for (const auto& [key, transactions] : std::exchange(transactions_, {})) {
    all.insert(all.end(), transactions.begin(), transactions.end());
  }
  // In the order they were made, as identifiers rise.
  std::ranges::sort(all, [](const auto& a, const auto& b) { return a.GetId() < b.GetId(); });
  for (const auto& transaction : all) {
    if (transaction) {
      FinishPendingEvents(*transaction);
      transaction->Abandon();
    }
  }
  if (transport_) {
    FinishPendingEvents(*transport_);
    transport_.MarkDeadAndForget();
  }
}

void CProtocolSIPTransactionManager::OnPacketFromTransport(
    std::unique_ptr<CSIPPacketInEvent> event) {
  if (CProtocolSIPTransactionManager* manager = GetInstance()) {
    manager->RouteIncoming(std::move(event));
  }
}

void CProtocolSIPTransactionManager::SendPacket(Ref<CPacketOutSIP2> packet, SIPPacketOutCode code) {
  if (CProtocolSIPTransactionManager* manager = GetInstance()) {
    manager->RouteOutgoing(std::make_unique<CSIPPacketOutEvent>(std::move(packet), code));
  }
}

void CProtocolSIPTransactionManager::Forget(const CProtocolSIPTransaction& transaction) {
  CProtocolSIPTransactionManager* manager = instance.Get();
  if (!manager) {
    return;
  }
  manager->answered_.erase(transaction.GetAnsweredOrder());
  const auto found = manager->transactions_.find(transaction.GetKey());
  if (found == manager->transactions_.end()) {
    return;
  }
  const size_t erased = std::erase_if(
      found->second, [&](const auto& entry) { return entry.GetId() == transaction.GetId(); });
  if (found->second.empty()) {
    manager->transactions_.erase(found);
  }
  if (erased != 0 && !transaction.IsClient()) {
    manager->serverTransactions_ -= erased;
    // Told once the flood has clearly eased, not each time one transaction ends beneath it.
    constexpr size_t kEased = kMaxServerTransactions / 4 * 3;
    if (manager->serverTransactions_ <= kEased) {
      if (const std::optional<size_t> dropped = manager->atCeiling_.Ease()) {
        LogSIP() << "Accepting new requests over UDP again; " << *dropped << " were dropped";
      }
    }
  }
}

void CProtocolSIPTransactionManager::OnAnswered(CProtocolSIPTransaction& transaction) {
  if (CProtocolSIPTransactionManager* manager = instance.Get();
      manager && transaction.GetAnsweredOrder() == 0) {
    transaction.SetAnsweredOrder(++manager->lastAnswered_);
    manager->answered_.emplace_hint(manager->answered_.end(), manager->lastAnswered_, &transaction);
  }
}

void CProtocolSIPTransactionManager::RouteIncoming(std::unique_ptr<CSIPPacketInEvent> event) {
  const CPacketSIP2& packet = *event->packet;
  const auto found = transactions_.find(CProtocolSIPTransaction::KeyOf(packet));
  const Transactions* sharing = found != transactions_.end() ? &found->second : nullptr;
  if (sharing) {
    for (const auto& entry : *sharing) {
      CProtocolSIPTransaction* transaction = entry.Get();
      if (transaction && !transaction->IsDead() && transaction->Matches(packet)) {
        transaction->PostFromBelow(std::move(event));
        return;
      }
    }
  }
  if (packet.IsResponse()) {
    LogSIP() << "Forwarding outside any transaction";
    SendUp(std::move(event));
  } else if (packet.IsACK()) {
    SendUp(std::move(event));
  } else {
    AdmitNewRequest(std::move(event), sharing);
  }
}

// The CANCEL of an INVITE still alive passes both bounds, taking another's place if one has
// answered: it ends a call already admitted. No more pass than there are INVITEs under the key,
// since URLs that differ only in a parameter that one of them lacks are equal: a peer can vary a
// CANCEL so that each still names the INVITE but none is a copy of the one before. A CANCEL that
// names none of them takes nothing from that count. Any other request gets no such pass, lest a
// flood of requests under one key grow that key's list, or the transactions, without bound.
void CProtocolSIPTransactionManager::AdmitNewRequest(std::unique_ptr<CSIPPacketInEvent> event,
                                                     const Transactions* sharing) {
  const CPacketSIP2& request = *event->packet;
  const CancelOfInvite cancel = FindCancelled(request, sharing);
  const bool cancelsInvite = cancel.passes;
  if (sharing && sharing->size() >= kMaxTransactionsPerKey && !cancelsInvite) {
    RefuseLoop(request);
    return;
  }
  if (!request.IsTCP() && serverTransactions_ >= kMaxServerTransactions && !MakeRoom() &&
      !cancelsInvite) {
    if (atCeiling_.Count()) {
      LogSIP() << "Too many transactions (" << serverTransactions_
               << "): dropping new requests over UDP until some end";
    }
    return;
  }
  CProtocolSIPTransaction& transaction = AddTransaction(request, /*isClient=*/false);
  if (cancel.namesOne) {
    transaction.SetCancelsAnInvite();
  }
  transaction.PostFromBelow(std::move(event));
}

CProtocolSIPTransactionManager::CancelOfInvite CProtocolSIPTransactionManager::FindCancelled(
    const CPacketSIP2& request, const Transactions* sharing) {
  CancelOfInvite cancel;
  if (!sharing || request.GetMethod() != SIP_CANCEL) {
    return cancel;
  }
  size_t invites = 0;
  size_t cancels = 0;
  for (const auto& entry : *sharing) {
    const CProtocolSIPTransaction* transaction = entry.Get();
    if (!transaction || transaction->IsDead()) {
      continue;
    }
    cancel.namesOne = cancel.namesOne || transaction->IsCancelledBy(request);
    invites += transaction->GetKind() == SIPTransactionKind::kServerINVITE ? 1 : 0;
    cancels += transaction->CancelsAnInvite() ? 1 : 0;
  }
  cancel.passes = cancel.namesOne && cancels < invites;
  return cancel;
}

bool CProtocolSIPTransactionManager::MakeRoom() {
  while (!answered_.empty()) {
    const ProtocolHandle<CProtocolSIPTransaction> oldest = answered_.begin()->second;
    answered_.erase(answered_.begin());
    if (CProtocolSIPTransaction* transaction = oldest.Get()) {
      // Destroyed at once, which takes it out of the count, so that a burst of datagrams read
      // before the driver's next pass holds no more than the ceiling either.
      transaction->Unlink();
      GetDriver()->Detach(*transaction);
      return true;
    }
  }
  return false;
}

// Without a transaction: a copy gets the same answer, and the key's list stays as it is.
void CProtocolSIPTransactionManager::RefuseLoop(const CPacketSIP2& request) {
  transport_->PostFromAbove(std::make_unique<CSIPPacketOutEvent>(
      MakeSIPResponse(request, kSIPLoopDetected, CProtocolSIPCore::MakeTag()), kSIPPacketDirect));
}

void CProtocolSIPTransactionManager::RouteOutgoing(std::unique_ptr<CSIPPacketOutEvent> event) {
  CPacketOutSIP2& packet = *event->packet;
  if (event->GetCode() == kSIPPacketDirect) {
    transport_->PostFromAbove(std::move(event));
  } else if (!packet.IsResponse()) {
    CProtocolSIPTransaction& transaction = AddTransaction(packet, /*isClient=*/true);
    packet.m_nTransactionId = transaction.GetId();
    transaction.PostFromAbove(std::move(event));
  } else if (auto* transaction = CProtocolSIPTransaction::Find(packet.m_nTransactionId);
             transaction && transaction->MatchesResponse(packet)) {
    transaction->PostFromAbove(std::move(event));
  } else {
    LogSIP() << "No transaction found for outgoing response. Passing down.";
    packet.Trace();
    transport_->PostFromAbove(std::move(event));
  }
}

CProtocolSIPTransaction& CProtocolSIPTransactionManager::AddTransaction(const SIPMessage& request,
                                                                        bool isClient) {
  using enum SIPTransactionKind;
  const bool isInvite = request.GetMethod() == SIP_INVITE;
  const SIPTransactionKind clientKind = isInvite ? kClientINVITE : kClientNonINVITE;
  const SIPTransactionKind serverKind = isInvite ? kServerINVITE : kServerNonINVITE;
  CProtocolSIPTransaction* transaction =
      GetDriver()->Attach(std::make_unique<CProtocolSIPTransaction>(
          isClient ? clientKind : serverKind, request, "ProtocolTransactionPlaceholder"));
  transaction->SetUpper(*this);
  transaction->SetLower(*transport_);
  transactions_[transaction->GetKey()].emplace_back(transaction);
  if (!isClient) {
    ++serverTransactions_;
  }
  return *transaction;
}

}  // namespace velafon
