#pragma once

#include "sip/stack/transaction/transaction_machine.h"

namespace velafon {

/// The server INVITE transaction (RFC 3261, 17.2.1). It repeats a failure until the ACK comes; a
/// 2xx ends it and is the session's to repeat.
class CEntityTransactionServerINVITE final : public SIPTransactionMachine {
 public:
  explicit CEntityTransactionServerINVITE(CProtocolSIPTransaction& transaction)
      : SIPTransactionMachine(transaction, "CEntityTransactionServerINVITE", kNull, kTerminated) {}

 private:
  enum State : uint32_t { kNull = kFirstState, kProceeding, kCompleted, kConfirmed, kTerminated };
  enum TimerCode : uint32_t { kTimerG = 1, kTimerH, kTimerI };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_Request(EventPtr& event);
  bool OnProceeding_INVITE(EventPtr& event);
  bool OnProceeding_DataFromTU(EventPtr& event);
  bool OnCompleted_TimerG(EventPtr& event);
  bool OnCompleted_TimerH(EventPtr& event);
  bool OnCompleted_DataFromNetwork(EventPtr& event);
  bool OnConfirmed_TimerI(EventPtr& event);

  EntityTimer timerG_{*this, kTimerG};
  EntityTimer timerH_{*this, kTimerH};
  EntityTimer timerI_{*this, kTimerI};
};

}  // namespace velafon
