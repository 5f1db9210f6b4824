#pragma once

#include "sip/stack/transaction/transaction_machine.h"

namespace velafon {

/// The server transaction of every request but INVITE and ACK (RFC 3261, 17.2.2). It passes BYE and
/// CANCEL up, and refuses all other methods itself.
class CEntityTransactionServerNonINVITE final : public SIPTransactionMachine {
 public:
  explicit CEntityTransactionServerNonINVITE(CProtocolSIPTransaction& transaction)
      : SIPTransactionMachine(transaction, "CEntityTransactionServerNonINVITE", kNull,
                              kTerminated) {}

 private:
  enum State : uint32_t { kNull = kFirstState, kTrying, kProceeding, kCompleted, kTerminated };
  enum TimerCode : uint32_t { kTimerJ = 1 };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_Request(EventPtr& event);
  bool OnTrying_DataFromTU(EventPtr& event);
  bool OnProceeding_Request(EventPtr& event);
  bool OnProceeding_DataFromTU(EventPtr& event);
  bool OnComplete_Request(EventPtr& event);
  bool OnComplete_TimerJ(EventPtr& event);

  bool SendResponse(const Ref<CPacketOutSIP2>& response);
  void Finish();

  EntityTimer timerJ_{*this, kTimerJ};
};

}  // namespace velafon
