#include "sip/stack/core_entity.h"

#include "sip/stack/packet/builders.h"
#include "sip/stack/session/session.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {

CEntitySIPCore::CEntitySIPCore(CProtocolSIPCore& core)
    : Entity(core, kNull, {EVENT_SIP_PACKET_IN}), core_(core) {}

const StateTableEntry* CEntitySIPCore::GetStateTable() const {
  static constexpr StateTableEntry kTable[] = {
      Row<&CEntitySIPCore::OnNull_INVITE>(kNull, EVENT_SIP_PACKET_IN, kSIPRequest),
      Row<&CEntitySIPCore::OnNull_IncomingResponse>(kNull, EVENT_SIP_PACKET_IN, kSIPResponse),
      MakeStateTableEnd(),
  };
  return kTable;
}

void CEntitySIPCore::Refuse(const CPacketSIP2& request, SIPStatus status) {
  if (!request.IsACK()) {
    CProtocolSIPTransactionManager::SendPacket(
        MakeSIPResponse(request, status, CProtocolSIPCore::MakeTag()));
  }
}

bool CEntitySIPCore::OnNull_INVITE(EventPtr& event) {
  LogSIPHandler("CEntitySIPCore", __func__);
  LogSIP() << "INVITE COUNT " << ++requestCount_;
  const CPacketSIP2& request = ReceivedPacket(event);
  // RFC 3261, 21.4.1. The transaction repeats the answer to every copy. An ACK is never answered,
  // and may still acknowledge its call's 2xx.
  if (request.HasUnreadableSDP() && !request.IsACK()) {
    Refuse(request, kSIPUnreadableSDP);
    return true;
  }
  CProtocolSIPSession* session = core_.FindSessionForRequest(request);
  if (session && session->MatchesTags(request)) {
    session->PostFromBelow(std::move(event));
  } else if (!session && request.IsINVITE()) {
    core_.GetNewSIPSession(TakeAs<CSIPPacketInEvent>(event));
  } else {
    request.Dump("Packet cannot be routed:");
    Refuse(request, kSIPNoSuchCall);
  }
  return true;
}

bool CEntitySIPCore::OnNull_IncomingResponse(EventPtr& event) {
  LogSIPHandler("CEntitySIPCore", __func__);
  const CPacketSIP2& response = ReceivedPacket(event);
  if (response.IsResponseToREGISTER()) {
    if (ISIPRegistration* registration = GetSIPRegistration()) {
      registration->Deliver(std::move(event));
    }
  } else if (Protocol* call = core_.FindSessionForResponse(response)) {
    call->PostFromBelow(std::move(event));
  } else {
    response.Dump("Discarding packet: no session found:");
  }
  return true;
}

}  // namespace velafon
