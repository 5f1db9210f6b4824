#pragma once

#include <cstdint>
#include <string>

#include "core/protocol.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/transaction/transaction_key.h"
#include "sip/stack/transport/connection_use.h"

namespace velafon {

enum class SIPTransactionKind {
  kClientINVITE = 1,
  kClientNonINVITE,
  kServerINVITE,
  kServerNonINVITE,
};

/// One transaction: what its messages are recognised by, the message that it may have to send
/// again, and one of the four machines. Messages are matched as RFC 2543 has it and the branch is
/// not compared, so peers that send none work too (RFC 3261, 17.2.3).
class CProtocolSIPTransaction final : public Protocol {
 public:
  CProtocolSIPTransaction(SIPTransactionKind kind, const SIPMessage& request, std::string name);
  ~CProtocolSIPTransaction() override;

  /// Null if there is no such transaction, or if it has ended.
  static CProtocolSIPTransaction* Find(ProtocolId transactionId);

  /// Over TCP nothing is sent again.
  bool IsReliable() const { return reliable_; }

  /// One of the phone's own requests, rather than a peer's.
  bool IsClient() const;
  SIPTransactionKind GetKind() const { return kind_; }

  /// Only a message of the same key can match.
  static SIPTransactionKey KeyOf(const SIPMessage& message);
  /// The key of the message that is like `message` but for its CSeq method.
  static SIPTransactionKey KeyOf(const SIPMessage& message, ESIPMethod method);
  const SIPTransactionKey& GetKey() const { return key_; }
  bool Matches(const CPacketSIP2& packet) const;
  bool MatchesResponse(const CPacketOutSIP2& packet) const;

  /// Whether `cancel` is the CANCEL of this INVITE: it names the same request in all but the
  /// method (RFC 3261, 9.2).
  bool IsCancelledBy(const CPacketSIP2& cancel) const;
  /// A CANCEL's server transaction that was made for an INVITE of its key.
  bool CancelsAnInvite() const { return cancelsInvite_; }
  void SetCancelsAnInvite() { cancelsInvite_ = true; }

  /// Where a server transaction over UDP that only waits for copies of its request, or for the
  /// ACK of its refusal, stands among those that do, oldest first; 0 while it does not.
  uint64_t GetAnsweredOrder() const { return answeredOrder_; }
  void SetAnsweredOrder(uint64_t order) { answeredOrder_ = order; }

  /// Sends the message, and holds it in place of the one before.
  void Send(Ref<CPacketOutSIP2> packet);

  /// Sends the held message again, if there is one.
  void Resend();

  /// Acknowledges a failure response to the held INVITE.
  void SendACK(const CPacketSIP2& response);

  /// The ACK is then recognised by the response's To tag.
  void SendFinalResponse(Ref<CPacketOutSIP2> response);

  void Send405(const CPacketSIP2& request);

  /// Tells the sender of the held request that it will get no answer.
  void ReportFailure() const;

  /// One of its messages could not be sent.
  void OnTransportError();

  /// Ends the transaction without another word.
  void Abandon();

 private:
  /// What every message of the transaction shares, whichever it is (RFC 3261, 17.1.3 and 17.2.3).
  bool MatchesCallIdCSeqViaFromTo(const CPacketSIP2& packet) const;
  bool MatchesTopVia(const CViaParm& via) const;

  SIPTransactionKind kind_;
  // Also the Call-ID, CSeq number and From tag that its messages are compared by.
  SIPTransactionKey key_;
  bool reliable_;
  CSIPURL requestURI_;
  CSIPURL fromURL_;
  CSIPURL toURL_;
  std::string toTag_;
  ESIPMethod cseqMethod_;
  CViaParm topVia_;
  Ref<CPacketOutSIP2> held_;
  uint64_t answeredOrder_ = 0;
  bool cancelsInvite_ = false;
  // The connection that its request came over, kept for its answers while it lives.
  Ref<SIPConnectionUse> connectionUse_;
};

}  // namespace velafon
