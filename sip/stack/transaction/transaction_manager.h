#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/protocol.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/transaction/request_admission.h"
#include "sip/stack/transaction/transaction_key.h"

namespace velafon {

class CProtocolSIPConnectionManager;
class CProtocolSIPTransaction;

/// The transaction layer (RFC 3261, 17). It takes each message to its transaction, makes one for
/// each new request, and owns the transport below. What the transactions send up passes through it.
class CProtocolSIPTransactionManager final : public Protocol {
 public:
  explicit CProtocolSIPTransactionManager(std::string name);

  /// Null unless there is one that runs.
  static CProtocolSIPTransactionManager* GetInstance();

  void Initialize() override;
  void OnDetach() override;

  /// The ways in from below and from above. Without a manager the message is dropped.
  static void OnPacketFromTransport(std::unique_ptr<CSIPPacketInEvent> event);
  static void SendPacket(Ref<CPacketOutSIP2> packet, SIPPacketOutCode code = kSIPPacketNormal);

  /// Called by a transaction as it goes.
  static void Forget(const CProtocolSIPTransaction& transaction);

  /// Called by a server transaction over UDP once it has sent its final answer and only waits for
  /// copies of its request or for its ACK: at the ceiling it may make room.
  static void OnAnswered(CProtocolSIPTransaction& transaction);

  /// The keys by which the transactions alive are found: none once they have all gone.
  size_t GetKeyCount() const { return transactions_.size(); }

  static constexpr size_t kMaxServerTransactions = SIPRequestAdmission::kMaxServerTransactions;
  static constexpr size_t kMaxTransactionsPerKey = SIPRequestAdmission::kMaxTransactionsPerKey;

  size_t GetServerTransactionCount() const { return serverTransactions_; }

 private:
  void RouteIncoming(std::unique_ptr<CSIPPacketInEvent> event);
  void RouteOutgoing(std::unique_ptr<CSIPPacketOutEvent> event);
  CProtocolSIPTransaction& AddTransaction(const SIPMessage& request, bool isClient);
  using Transactions = std::vector<ProtocolHandle<CProtocolSIPTransaction>>;

  /// Makes a transaction for a request that matches none of those under its key, if it may.
  void AdmitNewRequest(std::unique_ptr<CSIPPacketInEvent> event, const Transactions* sharing);
  const Transactions* FindSharing(const SIPTransactionKey& key) const;
  void RefuseLoop(const CPacketSIP2& request);

  ProtocolHandle<CProtocolSIPConnectionManager> transport_;

  // Each key's transactions in the order of their making, which is the order they are tried in.
  std::unordered_map<SIPTransactionKey, Transactions, SIPTransactionKey::Hash> transactions_;
  size_t serverTransactions_ = 0;
  SIPRequestAdmission admission_;
};

}  // namespace velafon
