#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "core/flood_notice.h"
#include "core/protocol.h"
#include "sip/stack/packet/packet_in.h"

namespace velafon {

class CProtocolSIPTransaction;

/// Decides whether a request that matches no transaction gets one of its own: the bound of what
/// one key holds, the pass of an INVITE's CANCEL through it, and the ceiling of server
/// transactions over UDP, at which a new request takes the place of one that only waits for
/// copies of its answer.
class SIPRequestAdmission {
 public:
  using Transactions = std::vector<ProtocolHandle<CProtocolSIPTransaction>>;

  /// The most server transactions that may be alive at once over UDP. Each one keeps its request
  /// and its answer for Timer J's 32 s (RFC 3261, 17.2.2), about 9 KB for a small request, so that
  /// without a ceiling a flood of datagrams holds memory in proportion to its rate. This keeps
  /// them under 300 MB, far above what the phone's peers bring (a proxy's OPTIONS, the calls it is
  /// in): 20,000 requests within 32 s still open a transaction each. At the ceiling a new request
  /// takes the place of the transaction that has waited longest for copies of a final answer: to
  /// a request other than INVITE, or a refusal of an INVITE that waits for its ACK. A later copy
  /// then opens a transaction afresh, as 17.2.2 allows, and a late ACK finds none and is dropped,
  /// which costs its sender nothing it needs. A ringing call's transaction is never taken. With
  /// none to take, the request is dropped unanswered, a lost datagram to its sender, who repeats
  /// it (17.1.2.2). Over TCP the connection budget bounds what a peer brings, and the phone's own
  /// requests are never held back.
  static constexpr size_t kMaxServerTransactions = 32768;

  /// The most server transactions under one key. A peer chooses all that makes the key, and each
  /// message is compared with every transaction under its own; legitimate peers put no more than
  /// a few there (a request and the copies of it that a forking proxy merged), since a forking
  /// proxy sends each branch to a contact of its own. Past this a new request is refused with 482
  /// (RFC 3261, 8.2.2.2), but for the CANCEL of an INVITE that has none yet.
  static constexpr size_t kMaxTransactionsPerKey = 8;

  enum class Verdict { kAdmit, kRefuseAsLoop, kDrop };

  /// The ceiling is lower only in tests, which show what happens there without tens of thousands
  /// of requests.
  size_t GetCeiling() const { return ceiling_; }
  void SetCeiling(size_t ceiling) { ceiling_ = ceiling; }

  struct Decision {
    Verdict verdict = Verdict::kAdmit;
    /// The request is a CANCEL that names one of the INVITEs under its INVITE's key.
    bool cancelsInvite = false;
    /// A transaction to end before the request gets its own, to make room at the ceiling.
    ProtocolHandle<CProtocolSIPTransaction> replaced;
  };

  /// `sharing` holds the transactions under the request's key, and `invites` those under the key
  /// of the INVITE that a CANCEL would end; either may be null. `serverTransactions` is how many
  /// are alive.
  Decision Judge(const CPacketSIP2& request, const Transactions* sharing,
                 const Transactions* invites, size_t serverTransactions);

  /// A server transaction over UDP has sent its final answer and only waits for copies of its
  /// request, or for the ACK of a refused INVITE.
  void OnAnswered(CProtocolSIPTransaction& transaction);

  /// A server transaction has ended; `serverTransactions` are left.
  void OnEnded(const CProtocolSIPTransaction& transaction, size_t serverTransactions);

  /// The stack ends.
  void Clear();

 private:
  void TellEased();
  struct CancelOfInvite {
    bool namesOne = false;
    bool passes = false;
  };
  static CancelOfInvite FindCancelled(const CPacketSIP2& request, const Transactions* sharing,
                                      const Transactions* invites);
  ProtocolHandle<CProtocolSIPTransaction> TakeOldestAnswered();

  size_t ceiling_ = kMaxServerTransactions;
  // The server transactions over UDP that only wait for copies, by the order of their answers.
  std::map<uint64_t, ProtocolHandle<CProtocolSIPTransaction>> answered_;
  uint64_t lastAnswered_ = 0;
  /// Requests that took another's place, and those dropped, since the ceiling was last reached;
  /// it is logged when it is reached and when the flood has eased, not for each request.
  FloodNotice atCeiling_;
  size_t replacedRequests_ = 0;
  size_t droppedRequests_ = 0;
};

}  // namespace velafon
