/*
 * Declares a state machine whose handlers are reached through its state table, with one timer each
 * for repeating the request, giving up and absorbing late responses.
 */
#pragma once

#include "sip/stack/transaction/transaction_machine.h"

namespace velafon {

/// The client transaction of REGISTER, CANCEL and BYE (RFC 3261, 17.1.2).
class CEntityTransactionClientNonINVITE final : public SIPTransactionMachine {
 public:
  explicit CEntityTransactionClientNonINVITE(CProtocolSIPTransaction& transaction)
      : SIPTransactionMachine(transaction, "CEntityTransactionClientNonINVITE", kNull,
                              kTerminated) {}

 private:
  enum State : uint32_t { kNull = kFirstState + 1, kTrying, kProceeding, kCompleted, kTerminated };
  // The code is what tells the timer rows of one state apart, so the values must differ: in
  // kTrying, kTimerE repeats the request and kTimerF gives up.
  enum TimerCode : uint32_t { kTimerE = 1, kTimerF, kTimerK };

  const StateTableEntry* GetStateTable() const override;

  bool OnNull_TURequest(EventPtr& event);
  bool OnTrying_TimerE(EventPtr& event);
  bool OnTrying_TimerF(EventPtr& event);
  bool OnTrying_DataFromNetwork(EventPtr& event);
  bool OnProceeding_TimerE(EventPtr& event);
  bool OnProceeding_TimerF(EventPtr& event);
  bool OnProceeding_DataFromNetwork(EventPtr& event);
  bool OnCompleted_TimerK(EventPtr& event);

  // Shared by kTrying and kProceeding, which differ here only in the names they log.
  bool TakeResponse(EventPtr& event);
  bool GiveUp();

  EntityTimer timerE_{*this, kTimerE};
  EntityTimer timerF_{*this, kTimerF};
  EntityTimer timerK_{*this, kTimerK};
};

}  // namespace velafon
