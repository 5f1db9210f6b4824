/*
 * Runs an outgoing request other than INVITE from its first sending to its final response. Timer E
 * repeats the request and Timer F limits the whole wait, in kTrying and kProceeding alike. Both
 * response handlers share TakeResponse, and both Timer F handlers share GiveUp.
 */
#include "sip/stack/transaction/client_non_invite.h"

#include "sip/stack/transaction/timing.h"

namespace velafon {

const StateTableEntry* CEntityTransactionClientNonINVITE::GetStateTable() const {
  using Self = CEntityTransactionClientNonINVITE;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_TURequest>(kNull, EVENT_SIP_PACKET_OUT, kSIPPacketNormal),
      Row<&Self::OnTrying_DataFromNetwork>(kTrying, EVENT_SIP_PACKET_IN, kSIPResponse),
      Row<&Self::OnTrying_TimerE>(kTrying, EVENT_TIMER, kTimerE),
      Row<&Self::OnTrying_TimerF>(kTrying, EVENT_TIMER, kTimerF),
      Row<&Self::OnProceeding_DataFromNetwork>(kProceeding, EVENT_SIP_PACKET_IN, kSIPResponse),
      Row<&Self::OnProceeding_TimerE>(kProceeding, EVENT_TIMER, kTimerE),
      Row<&Self::OnProceeding_TimerF>(kProceeding, EVENT_TIMER, kTimerF),
      Row<&Self::OnCompleted_TimerK>(kCompleted, EVENT_TIMER, kTimerK),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool CEntityTransactionClientNonINVITE::OnNull_TURequest(EventPtr& event) {
  LogHandler(__func__);
  timerF_.Start(GetOptions().SIPTransactionTimeout);
  StartRetransmitting(timerE_);
  transaction_.Send(OutgoingPacket(event));
  SetState(kTrying);
  return true;
}

bool CEntityTransactionClientNonINVITE::OnTrying_TimerE(EventPtr& /*event*/) {
  LogHandler(__func__);
  Retransmit(timerE_, NextSIPRetransmitInterval(interval_));
  return true;
}

// Once a provisional response has come, the request is repeated at the fixed interval T2 instead
// of a growing one. It is still repeated, because the final response may be lost and only another
// copy of the request brings it again.
bool CEntityTransactionClientNonINVITE::OnProceeding_TimerE(EventPtr& /*event*/) {
  LogHandler(__func__);
  Retransmit(timerE_, GetOptions().SIPTimerT2);
  return true;
}

bool CEntityTransactionClientNonINVITE::OnTrying_TimerF(EventPtr& /*event*/) {
  LogHandler(__func__);
  return GiveUp();
}

bool CEntityTransactionClientNonINVITE::OnProceeding_TimerF(EventPtr& /*event*/) {
  LogHandler(__func__);
  return GiveUp();
}

// The machine is already in its end state when the failure is reported.
bool CEntityTransactionClientNonINVITE::GiveUp() {
  Terminate();
  transaction_.ReportFailure();
  return true;
}

bool CEntityTransactionClientNonINVITE::OnTrying_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  return TakeResponse(event);
}

bool CEntityTransactionClientNonINVITE::OnProceeding_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  return TakeResponse(event);
}

// A 100 leads to kProceeding with Timers E and F left running, while a 200 and a 404 alike lead to
// kCompleted. That state has no row for responses, so a repeated final response never gets here
// and is not handed up twice.
bool CEntityTransactionClientNonINVITE::TakeResponse(EventPtr& event) {
  const bool trying = GetState() == kTrying;
  if (ReceivedPacket(event).IsProvisional()) {
    LogHandler(trying ? "OnTrying_1xx" : "OnProceeding_1xx");
    SetState(kProceeding);
  } else {
    LogHandler(trying ? "OnTrying_200699" : "OnProceeding_200699");
    Linger(kCompleted, timerK_, GetOptions().SIPTimerT4);
  }
  // The event is moved away here, so nothing may read the packet afterwards.
  transaction_.SendUp(std::move(event));
  return true;
}

bool CEntityTransactionClientNonINVITE::OnCompleted_TimerK(EventPtr& /*event*/) {
  LogHandler(__func__);
  Terminate();
  return true;
}

}  // namespace velafon
