/*
 * Takes each SIP message to its transaction, and keeps the map from keys to transactions that this
 * needs. From below, RouteIncoming tries the transactions under the packet's key and hands a
 * request that none matches, unless it is an ACK, to AdmitNewRequest. From above, RouteOutgoing
 * makes a client transaction for a request and finds that of a response by id. The driver owns the
 * transactions and the map has only handles, so each is taken out by Forget as it is destroyed.
 * The static ways in work only while there is a transport, from Initialize until OnDetach.
 */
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

// Without a transport there is nowhere to send, so the manager is not given out before Initialize
// or after OnDetach. Forget and OnAnswered use `instance` directly, since transactions may still
// end outside that time.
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

// The map is emptied and the count zeroed before any transaction is ended, so a transaction
// destroyed from here on finds nothing to erase in Forget and leaves the count alone. The
// transport goes last, as the transactions' remaining messages travel down through it.
void CProtocolSIPTransactionManager::OnDetach() {
  std::vector<ProtocolHandle<CProtocolSIPTransaction>> all;
  serverTransactions_ = 0;
  admission_.Clear();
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
  const auto found = manager->transactions_.find(transaction.GetKey());
  const size_t erased = found == manager->transactions_.end()
                            ? 0
                            : std::erase_if(found->second, [&](const auto& entry) {
                                return entry.GetId() == transaction.GetId();
                              });
  // An emptied list goes with its key, or the map would keep an entry for each key it had ever
  // seen.
  if (found != manager->transactions_.end() && found->second.empty()) {
    manager->transactions_.erase(found);
  }
  // Nothing is erased if OnDetach has emptied the map already; the count is then zero and, being
  // unsigned, must not be taken below it.
  if (erased != 0 && !transaction.IsClient()) {
    manager->serverTransactions_ -= erased;
  }
  manager->admission_.OnEnded(transaction, manager->serverTransactions_);
}

void CProtocolSIPTransactionManager::OnAnswered(CProtocolSIPTransaction& transaction) {
  if (CProtocolSIPTransactionManager* manager = instance.Get()) {
    manager->admission_.OnAnswered(transaction);
  }
}

// The pointer is good until Forget erases the key, which happens when the key's last transaction
// is destroyed.
const CProtocolSIPTransactionManager::Transactions* CProtocolSIPTransactionManager::FindSharing(
    const SIPTransactionKey& key) const {
  const auto found = transactions_.find(key);
  return found != transactions_.end() ? &found->second : nullptr;
}

void CProtocolSIPTransactionManager::RouteIncoming(std::unique_ptr<CSIPPacketInEvent> event) {
  const CPacketSIP2& packet = *event->packet;
  const Transactions* sharing = FindSharing(CProtocolSIPTransaction::KeyOf(packet));
  if (sharing) {
    for (const auto& entry : *sharing) {
      CProtocolSIPTransaction* transaction = entry.Get();
      // A dead transaction stays listed until it is destroyed, and must not take packets in the
      // meantime.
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
    // An ACK is never answered, so a server transaction for it would have nothing to send; one
    // that matches no refused INVITE is left to the layer above.
    SendUp(std::move(event));
  } else {
    AdmitNewRequest(std::move(event), sharing);
  }
}

void CProtocolSIPTransactionManager::AdmitNewRequest(std::unique_ptr<CSIPPacketInEvent> event,
                                                     const Transactions* sharing) {
  const CPacketSIP2& request = *event->packet;
  // A CANCEL has a key of its own, because the method is part of it. The INVITE it may be aimed at
  // is therefore looked up separately: for "7 CANCEL", under "7 INVITE".
  const Transactions* invites =
      request.GetMethod() == SIP_CANCEL
          ? FindSharing(CProtocolSIPTransaction::KeyOf(request, SIP_INVITE))
          : nullptr;
  SIPRequestAdmission::Decision decision =
      admission_.Judge(request, sharing, invites, serverTransactions_);
  if (decision.verdict == SIPRequestAdmission::Verdict::kRefuseAsLoop) {
    RefuseLoop(request);
    return;
  }
  if (decision.verdict == SIPRequestAdmission::Verdict::kDrop) {
    return;
  }
  // Destroying the replaced transaction may erase the lists that `sharing` and `invites` point to,
  // so neither may be read from here on.
  if (CProtocolSIPTransaction* replaced = decision.replaced.Get()) {
    // Destroyed at once, which takes it out of the count, so that a burst of datagrams read
    // before the driver's next pass holds no more than the ceiling either.
    replaced->Unlink();
    GetDriver()->Detach(*replaced);
  }
  CProtocolSIPTransaction& transaction = AddTransaction(request, /*isClient=*/false);
  // Set before the event is posted, so that the mark is there when the transaction's machine
  // handles the CANCEL.
  if (decision.cancelsInvite) {
    transaction.SetCancelsAnInvite();
  }
  transaction.PostFromBelow(std::move(event));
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
    // The transaction may have ended before the answer was ready. The response still goes out, but
    // only once, as no transaction holds it to send it again.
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
  // Only transactions made for peers' requests count towards the ceiling. Forget takes off the
  // same kind, and the two must agree or the count drifts.
  if (!isClient) {
    ++serverTransactions_;
  }
  return *transaction;
}

}  // namespace velafon
