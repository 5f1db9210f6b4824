#pragma once

#include "sip/stack/transaction/transaction_machine.h"

namespace velafon {

/// The client INVITE transaction (RFC 3261, 17.1.1). It acknowledges a failure itself; a 2xx ends
/// it and is the session's to acknowledge.
class CEntityTransactionClientINVITE final : public SIPTransactionMachine {
 public:
  explicit CEntityTransactionClientINVITE(CProtocolSIPTransaction& transaction)
      : SIPTransactionMachine(transaction, "CEntityTransactionClientINVITE", kNull, kTerminated) {}

 private:
  enum State : uint32_t { kNull = kFirstState, kCalling, kProceeding, kCompleted, kTerminated };
  enum TimerCode : uint32_t { kTimerA = 1, kTimerB = 2, kTimerD = 4 };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_INVITEFromTU(EventPtr& event);
  bool OnCalling_TimerA(EventPtr& event);
  bool OnCalling_TimerB(EventPtr& event);
  bool OnCalling_DataFromNetwork(EventPtr& event);
  bool OnProceeding_DataFromNetwork(EventPtr& event);
  bool OnCompleted_TimerD(EventPtr& event);
  bool OnCompleted_DataFromNetwork(EventPtr& event);

  bool TakeResponse(EventPtr& event);

  EntityTimer timerA_{*this, kTimerA};
  EntityTimer timerB_{*this, kTimerB};
  EntityTimer timerD_{*this, kTimerD};
};

}  // namespace velafon
