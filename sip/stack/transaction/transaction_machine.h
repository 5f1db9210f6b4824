#pragma once

#include <string_view>

#include "core/entity.h"
#include "core/entity_timer.h"
#include "core/options.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction.h"

namespace velafon {

/// What the four transaction machines share.
class SIPTransactionMachine : public Entity {
 protected:
  SIPTransactionMachine(CProtocolSIPTransaction& transaction, std::string_view className,
                        Code initialState, Code terminatedState)
      : Entity(transaction, initialState, {EVENT_SIP_PACKET_IN, EVENT_SIP_PACKET_OUT}),
        transaction_(transaction),
        className_(className),
        terminatedState_(terminatedState) {}

  void LogHandler(std::string_view handler) const { LogSIPHandler(className_, handler); }

  void Terminate() {
    SetState(terminatedState_);
    transaction_.MarkDead();
  }

  /// Over UDP, stays in `state` for `milliseconds` to absorb repetitions; over TCP there are none.
  void Linger(Code state, EntityTimer& timer, uint32_t milliseconds) {
    if (transaction_.IsReliable()) {
      Terminate();
    } else {
      SetState(state);
      timer.Start(milliseconds);
    }
  }

  /// Starts the retransmission timer, unless the transport is reliable.
  void StartRetransmitting(EntityTimer& timer) {
    interval_ = GetOptions().SIPTimerT1;
    if (!transaction_.IsReliable()) {
      timer.Start(interval_);
    }
  }

  /// Sends the held message again, and the next time after `interval`.
  void Retransmit(EntityTimer& timer, uint32_t interval) {
    interval_ = interval;
    timer.Start(interval);
    transaction_.Resend();
  }

  /// Passes a new request up, marked so that its responses find the way back.
  void PassRequestUp(EventPtr& event) {
    ReceivedPacket(event).m_nTransactionId = transaction_.GetId();
    transaction_.SendUp(std::move(event));
  }

  /// Nobody is left who could answer the request.
  bool OnAny_RequestReleased(EventPtr& /*event*/) {
    LogHandler(__func__);
    Terminate();
    return true;
  }

  CProtocolSIPTransaction& transaction_;
  uint32_t interval_ = 0;

 private:
  std::string_view className_;
  Code terminatedState_;
};

}  // namespace velafon
