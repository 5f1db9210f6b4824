#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/flood_notice.h"
#include "core/protocol.h"
#include "sip/stack/packet/packet_events.h"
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

  /// Called by a server transaction over UDP once it has sent its final answer to a non-INVITE
  /// request and only waits for copies of it: at the ceiling it is the first to make room.
  static void OnAnswered(CProtocolSIPTransaction& transaction);

  /// The keys by which the transactions alive are found: none once they have all gone.
  size_t GetKeyCount() const { return transactions_.size(); }

  /// The most server transactions that may be alive at once over UDP. Each one keeps its request
  /// and its answer for Timer J's 32 s (RFC 3261, 17.2.2), about 9 KB for a small request, so that
  /// without a ceiling a flood of datagrams holds memory in proportion to its rate. This keeps
  /// them under 300 MB, far above what the phone's peers bring (a proxy's OPTIONS, the calls it is
  /// in): 20,000 requests within 32 s still open a transaction each. At the ceiling a new request
  /// takes the place of the oldest transaction that has answered a non-INVITE request and only
  /// waits for its copies, which a later copy then opens afresh, as 17.2.2 allows; with none such,
  /// the request is dropped unanswered, a lost datagram to its sender, who repeats it (17.1.2.2).
  /// Over TCP the connection budget bounds what a peer brings, and the phone's own requests are
  /// never held back.
  static constexpr size_t kMaxServerTransactions = 32768;

  /// The most server transactions under one key. A peer chooses the Call-ID, the CSeq number and
  /// the From tag, and each message is compared with every transaction under its key; legitimate
  /// peers put no more than a few there (an INVITE, its CANCEL, the copies of a request that a
  /// forking proxy merged). Past this a new request is refused with 482 (RFC 3261, 8.2.2.2), but
  /// for the CANCEL of an INVITE under the key that has none yet.
  static constexpr size_t kMaxTransactionsPerKey = 8;

  size_t GetServerTransactionCount() const { return serverTransactions_; }

 private:
  void RouteIncoming(std::unique_ptr<CSIPPacketInEvent> event);
  void RouteOutgoing(std::unique_ptr<CSIPPacketOutEvent> event);
  CProtocolSIPTransaction& AddTransaction(const SIPMessage& request, bool isClient);
  using Transactions = std::vector<ProtocolHandle<CProtocolSIPTransaction>>;

  /// Makes a transaction for a request that matches none of those under its key, if it may.
  void AdmitNewRequest(std::unique_ptr<CSIPPacketInEvent> event, const Transactions* sharing);
  /// Whether `request` is the CANCEL of an INVITE under its key, and whether it may pass the
  /// bounds: the key's CANCELs of its INVITEs have yet to match them in number.
  struct CancelOfInvite {
    bool namesOne = false;
    bool passes = false;
  };
  static CancelOfInvite FindCancelled(const CPacketSIP2& request, const Transactions* sharing);
  /// At the ceiling: ends the transaction that has waited longest for copies of its answer.
  bool MakeRoom();
  void RefuseLoop(const CPacketSIP2& request);

  ProtocolHandle<CProtocolSIPConnectionManager> transport_;

  // Each key's transactions in the order of their making, which is the order they are tried in.
  std::unordered_map<SIPTransactionKey, Transactions, SIPTransactionKey::Hash> transactions_;
  size_t serverTransactions_ = 0;
  // The server transactions over UDP that have answered a non-INVITE request, by the order of
  // their answers.
  std::map<uint64_t, ProtocolHandle<CProtocolSIPTransaction>> answered_;
  uint64_t lastAnswered_ = 0;
  /// The requests dropped since the ceiling was last reached: logged when it is reached and when
  /// the flood has eased, not for each drop.
  FloodNotice atCeiling_;
};

}  // namespace velafon
