/*
 * Answers an incoming request other than INVITE, and gives copies of it the same answer. BYE and
 * CANCEL go up and wait in kTrying for a response, which SendResponse sends. Both that path and a
 * refusal made here end in Finish, which keeps the answer until Timer J fires.
 */
#include "sip/stack/transaction/server_non_invite.h"

#include "core/options.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {

const StateTableEntry* CEntityTransactionServerNonINVITE::GetStateTable() const {
  using Self = CEntityTransactionServerNonINVITE;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_Request>(kNull, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&Self::OnTrying_DataFromTU>(kTrying, EVENT_SIP_PACKET_OUT, kSIPPacketNormal),
      Row<&Self::OnAny_RequestReleased>(kTrying, EVENT_SIP_PACKET_OUT, kSIPRequestReleased),
      // A copy of the request would get a second, different answer.
      IgnoreRow(kTrying, EVENT_SIP_PACKET_IN),
      Row<&Self::OnProceeding_Request>(kProceeding, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&Self::OnProceeding_DataFromTU>(kProceeding, EVENT_SIP_PACKET_OUT, kSIPPacketNormal),
      Row<&Self::OnAny_RequestReleased>(kProceeding, EVENT_SIP_PACKET_OUT, kSIPRequestReleased),
      Row<&Self::OnComplete_Request>(kCompleted, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&Self::OnComplete_TimerJ>(kCompleted, EVENT_TIMER, kTimerJ),
      IgnoreRow(kAny, EVENT_SIP_PACKET_OUT, kSIPRequestReleased),
      MakeStateTableEnd(),
  };
  return kTable;
}

// A method such as OPTIONS gets a 405 here and goes from kNull straight to Finish, without
// reaching the layer above.
bool CEntityTransactionServerNonINVITE::OnNull_Request(EventPtr& event) {
  LogHandler(__func__);
  const CPacketSIP2& request = ReceivedPacket(event);
  if (request.GetMethod() == SIP_BYE || request.GetMethod() == SIP_CANCEL) {
    PassRequestUp(event);
    SetState(kTrying);
  } else {
    transaction_.Send405(request);
    Finish();
  }
  return true;
}

bool CEntityTransactionServerNonINVITE::OnTrying_DataFromTU(EventPtr& event) {
  LogHandler(__func__);
  return SendResponse(OutgoingPacket(event));
}

bool CEntityTransactionServerNonINVITE::OnProceeding_DataFromTU(EventPtr& event) {
  LogHandler(__func__);
  return SendResponse(OutgoingPacket(event));
}

// A 1xx leads to kProceeding, from which more responses may follow. Any other status is final, so
// a 200 and a 481 are treated alike, and kCompleted has no row for a further response.
bool CEntityTransactionServerNonINVITE::SendResponse(const Ref<CPacketOutSIP2>& response) {
  const bool trying = GetState() == kTrying;
  transaction_.Send(response);
  if (response->GetStatusLine().Is1xx()) {
    LogHandler(trying ? "OnTrying_ProvisionalResponse" : "OnProceeding_ProvisionalResponse");
    SetState(kProceeding);
  } else {
    LogHandler(trying ? "OnTrying_FinalResponse" : "OnProceeding_FinalResponse");
    Finish();
  }
  return true;
}

void CEntityTransactionServerNonINVITE::Finish() {
  Linger(kCompleted, timerJ_, GetOptions().SIPTransactionTimeout);
  // Linger may end the transaction at once instead of entering kCompleted. Only one that really
  // waits for copies may be listed as answered, since the listed ones can give up their place to
  // new requests.
  if (GetState() == kCompleted) {
    CProtocolSIPTransactionManager::OnAnswered(transaction_);
  }
}

bool CEntityTransactionServerNonINVITE::OnProceeding_Request(EventPtr& /*event*/) {
  LogHandler(__func__);
  transaction_.Resend();
  return true;
}

// The stored answer is repeated, but Timer J is not restarted, so a peer that keeps sending copies
// cannot prolong the transaction.
bool CEntityTransactionServerNonINVITE::OnComplete_Request(EventPtr& /*event*/) {
  LogHandler(__func__);
  transaction_.Resend();
  return true;
}

bool CEntityTransactionServerNonINVITE::OnComplete_TimerJ(EventPtr& /*event*/) {
  LogHandler(__func__);
  Terminate();
  return true;
}

}  // namespace velafon
