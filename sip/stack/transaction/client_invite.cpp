/*
 * Runs an outgoing INVITE as a table of states, events and handlers. The request leaves in kNull
 * and is repeated on Timer A in kCalling until a response comes or Timer B gives up. Both response
 * handlers end in TakeResponse, which picks the next state and hands the response up. Only a
 * failure leads to kCompleted, where further copies are absorbed.
 */
#include "sip/stack/transaction/client_invite.h"

#include "sip/stack/transaction/timing.h"

namespace velafon {

const StateTableEntry* CEntityTransactionClientINVITE::GetStateTable() const {
  using Self = CEntityTransactionClientINVITE;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_INVITEFromTU>(kNull, EVENT_SIP_PACKET_OUT, kSIPPacketNormal),
      Row<&Self::OnCalling_TimerA>(kCalling, EVENT_TIMER, kTimerA),
      Row<&Self::OnCalling_TimerB>(kCalling, EVENT_TIMER, kTimerB),
      Row<&Self::OnCalling_DataFromNetwork>(kCalling, EVENT_SIP_PACKET_IN, kSIPResponse),
      Row<&Self::OnProceeding_DataFromNetwork>(kProceeding, EVENT_SIP_PACKET_IN, kSIPResponse),
      Row<&Self::OnCompleted_TimerD>(kCompleted, EVENT_TIMER, kTimerD),
      Row<&Self::OnCompleted_DataFromNetwork>(kCompleted, EVENT_SIP_PACKET_IN, kSIPResponse),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool CEntityTransactionClientINVITE::OnNull_INVITEFromTU(EventPtr& event) {
  LogHandler(__func__);
  transaction_.Send(OutgoingPacket(event));
  timerB_.Start(GetSIPAnswerTimeout());
  StartRetransmitting(timerA_);
  SetState(kCalling);
  return true;
}

// The wait doubles without a cap, so an interval of 500 is followed by 1000 and 2000, until Timer
// B ends the attempt.
bool CEntityTransactionClientINVITE::OnCalling_TimerA(EventPtr& /*event*/) {
  LogHandler(__func__);
  Retransmit(timerA_, 2 * interval_);
  return true;
}

bool CEntityTransactionClientINVITE::OnCalling_TimerB(EventPtr& /*event*/) {
  LogHandler(__func__);
  transaction_.ReportFailure();
  Terminate();
  return true;
}

// Even a 100 shows that the INVITE has arrived, so both timers stop. The table has no timer row
// for kProceeding: this machine sets no limit on how long the callee may ring.
bool CEntityTransactionClientINVITE::OnCalling_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  timerA_.Stop();
  timerB_.Stop();
  return TakeResponse(event);
}

bool CEntityTransactionClientINVITE::OnProceeding_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  return TakeResponse(event);
}

bool CEntityTransactionClientINVITE::TakeResponse(EventPtr& event) {
  const CPacketSIP2& response = ReceivedPacket(event);
  const bool calling = GetState() == kCalling;
  if (response.IsProvisional()) {
    LogHandler(calling ? "OnCalling_ProvisionalResponse" : "OnProceeding_ProvisionalResponse");
    SetState(kProceeding);
  } else if (response.IsSuccess()) {
    LogHandler(calling ? "OnCalling_OKResponse" : "OnProceeding_OKResponse");
    Terminate();
  } else {
    LogHandler(calling ? "OnCalling_FinalResponse" : "OnProceeding_FinalResponse");
    transaction_.SendACK(response);
    Linger(kCompleted, timerD_, GetOptions().SIPTransactionTimeout);
  }
  // This must come last: the response belongs to the event, and SendACK still needs it above.
  transaction_.SendUp(std::move(event));
  return true;
}

bool CEntityTransactionClientINVITE::OnCompleted_TimerD(EventPtr& /*event*/) {
  LogHandler(__func__);
  Terminate();
  return true;
}

// Another copy of the failure means that the ACK was lost, so the ACK is repeated. Nothing goes
// up, since the first copy already did.
bool CEntityTransactionClientINVITE::OnCompleted_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  if (const CPacketSIP2& response = ReceivedPacket(event);
      !response.IsProvisional() && !response.IsSuccess()) {
    transaction_.Resend();
  }
  return true;
}

}  // namespace velafon
