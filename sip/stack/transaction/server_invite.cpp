/*
 * Runs an incoming INVITE from its arrival to the end of its answer. The request goes up once, and
 * the responses come back down as events in kProceeding. A 2xx ends the transaction at once, while
 * a refusal is repeated on Timer G in kCompleted until an ACK moves it to kConfirmed or Timer H
 * gives up.
 */
#include "sip/stack/transaction/server_invite.h"

#include "sip/stack/sip_core.h"
#include "sip/stack/transaction/timing.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {

const StateTableEntry* CEntityTransactionServerINVITE::GetStateTable() const {
  using Self = CEntityTransactionServerINVITE;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_Request>(kNull, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&Self::OnProceeding_INVITE>(kProceeding, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&Self::OnProceeding_DataFromTU>(kProceeding, EVENT_SIP_PACKET_OUT, kSIPPacketNormal),
      Row<&Self::OnAny_RequestReleased>(kProceeding, EVENT_SIP_PACKET_OUT, kSIPRequestReleased),
      Row<&Self::OnCompleted_TimerG>(kCompleted, EVENT_TIMER, kTimerG),
      Row<&Self::OnCompleted_TimerH>(kCompleted, EVENT_TIMER, kTimerH),
      Row<&Self::OnCompleted_DataFromNetwork>(kCompleted, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&Self::OnConfirmed_TimerI>(kConfirmed, EVENT_TIMER, kTimerI),
      // A late copy of the INVITE must not ring again.
      IgnoreRow(kConfirmed, EVENT_SIP_PACKET_IN),
      IgnoreRow(kAny, EVENT_SIP_PACKET_OUT, kSIPRequestReleased),
      MakeStateTableEnd(),
  };
  return kTable;
}

// The table takes a response only from kProceeding on, so an answer must arrive as a later event,
// after the state has been set.
bool CEntityTransactionServerINVITE::OnNull_Request(EventPtr& event) {
  LogHandler(__func__);
  PassRequestUp(event);
  SetState(kProceeding);
  return true;
}

// A copy of the INVITE suggests that the peer missed the last response, so that is sent again. The
// copy does not go up, or the call would be announced twice.
bool CEntityTransactionServerINVITE::OnProceeding_INVITE(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& request = ReceivedPacket(event);
  if (request.IsINVITE()) {
    transaction_.Resend();
    return true;
  }
  request.Dump("Strange packet: not an INVITE, but what? Here it goes:\n", LogLevel::kError);
  // When this transaction began with a late copy of a re-INVITE, the ACK is the session's.
  return !request.IsACK();
}

// A 180 is sent and the state stays, so more responses may follow. A 200 is sent and ends the
// transaction. A 486 is sent, repeated on Timer G and kept until the ACK or Timer H.
bool CEntityTransactionServerINVITE::OnProceeding_DataFromTU(EventPtr& event) {
  LogHandler(__func__);
  const Ref<CPacketOutSIP2>& response = OutgoingPacket(event);
  if (response->GetStatusLine().Is1xx()) {
    LogHandler("OnProceeding_ProvisionalResponse");
    transaction_.Send(response);
  } else if (response->GetStatusLine().Is2xx()) {
    LogHandler("OnProceeding_OKResponse");
    transaction_.Send(response);
    Terminate();
  } else {
    LogHandler("OnProceeding_FinalResponse");
    transaction_.SendFinalResponse(response);
    StartRetransmitting(timerG_);
    timerH_.Start(GetSIPAnswerTimeout());
    SetState(kCompleted);
    // What is left to lose is one more copy of a refusal to a peer that did not acknowledge it.
    if (!transaction_.IsReliable()) {
      CProtocolSIPTransactionManager::OnAnswered(transaction_);
    }
  }
  return true;
}

bool CEntityTransactionServerINVITE::OnCompleted_TimerG(EventPtr& /*event*/) {
  LogHandler(__func__);
  Retransmit(timerG_, NextSIPRetransmitInterval(interval_));
  return true;
}

// No ACK came for the refusal. The failure is reported by the transaction's id before the
// transaction ends.
bool CEntityTransactionServerINVITE::OnCompleted_TimerH(EventPtr& /*event*/) {
  LogHandler(__func__);
  CProtocolSIPCore::NotifyTransactionFailure(transaction_.GetId());
  Terminate();
  return true;
}

// A copy of the INVITE gets the refusal again at once, without waiting for Timer G. The ACK stops
// both timers, as the refusal needs no more repeats, and the transaction lingers for T4 to absorb
// late copies. Any other request is swallowed.
bool CEntityTransactionServerINVITE::OnCompleted_DataFromNetwork(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& request = ReceivedPacket(event);
  if (request.IsINVITE()) {
    LogHandler("OnCompleted_INVITE");
    transaction_.Resend();
  } else if (request.IsACK()) {
    LogHandler("OnCompleted_ACK");
    timerG_.Stop();
    timerH_.Stop();
    Linger(kConfirmed, timerI_, GetOptions().SIPTimerT4);
  }
  return true;
}

bool CEntityTransactionServerINVITE::OnConfirmed_TimerI(EventPtr& /*event*/) {
  LogHandler(__func__);
  Terminate();
  return true;
}

}  // namespace velafon
