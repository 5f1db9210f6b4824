/*
 * Builds the messages of a call, finds where they go and passes them to the transaction manager.
 * An INVITE gets its destination as it is made; a response made by MakeResponse gets it from
 * ResolveResponseDestination, and Respond joins these steps for the plain case. Whatever the path,
 * Send stamps the packet with the session's id and connections before it leaves.
 */
#include "core/options.h"
#include "sip/message/headers/products.h"
#include "sip/stack/session/session.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction_manager.h"

namespace velafon {
// A usable proxy wins over whatever the URI says. A maddr replaces just the host, the port still
// being that of the URI, and a maddr that is a name is passed over in favour of the host.
IPAddressPort CProtocolSIPSession::GetFirstHop(const CSIPURL& uri) {
  if (const Options& options = GetOptions(); options.IsOutboundProxyUsable()) {
    return {options.ProxyAddress.address, static_cast<uint32_t>(options.ProxyPort)};
  }
  const CHost& host =
      uri.m_pMaddr && uri.m_pMaddr->IsIPv4() ? *uri.m_pMaddr : uri.m_hostPort.m_host;
  return {host.GetIPAddress(), uri.m_hostPort.GetPort()};
}

// The CSeq is raised before use: it starts at 0, so the first INVITE carries 1 and one repeated
// after a challenge carries 2.
Ref<CPacketOutSIP2> CProtocolSIPSession::MakeINVITE() {
  Ref<CPacketOutSIP2> invite = MakeSIPRequest({.method = SIP_INVITE,
                                               .uri = requestURI_.ToString(),
                                               .from = from_,
                                               .to = to_,
                                               .callId = callId_,
                                               .cseq = ++localCSeq_,
                                               .transport = transport_});
  invite->SetHeader(MakeSIPContact(transport_));
  invite->SetHeader(CProtocolSIPCore::MakeUserAgentHeader());
  invite->SetBody(media_.GetLocalSDP());
  invite->SetDestination(GetFirstHop(requestURI_));
  return invite;
}

Ref<CPacketOutSIP2> CProtocolSIPSession::MakeResponse(const CPacketSIP2& request,
                                                      SIPStatus status) const {
  Ref<CPacketOutSIP2> response = MakeSIPResponse(request, status, localTag_);
  // The peer's next requests in the dialog then come over the same transport.
  response->SetHeader(MakeSIPContact(request.m_eTransport));
  response->SetHeader(MakeRawHeader<CHeaderServer>(GetOptions().SIPUserAgent));
  return response;
}

bool CProtocolSIPSession::ResolveResponseDestination(const CPacketSIP2& request,
                                                     CPacketOutSIP2& response) {
  // A caller names where it takes its answers in the Contact of its INVITE; over UDP the transport
  // still sends each answer where its Via asks, when that is a dotted address.
  const IPAddressPort destination = request.IsINVITE() && request.IsContactNumeric()
                                        ? request.GetContactAddress()
                                        : request.GetResponseAddress();
  response.SetDestination(destination);
  if (destination.address == 0) {
    LogSIP(LogLevel::kError) << "Cannot resolve.";
  }
  return destination.address != 0;
}

// On false nothing was sent and the owner has not been told; the caller decides what becomes of
// the call.
bool CProtocolSIPSession::Respond(const CPacketSIP2& request, SIPStatus status) {
  const Ref<CPacketOutSIP2> response = MakeResponse(request, status);
  if (!ResolveResponseDestination(request, *response)) {
    return false;
  }
  Send(response);
  return true;
}

// Both fields must be set before SendPacket. The id is how
// CProtocolSIPCore::NotifyTransactionFailureFrom finds its way back to this session when a request
// fails, and the connections object is shared by all packets that the session sends here.
void CProtocolSIPSession::Send(const Ref<CPacketOutSIP2>& packet, SIPPacketOutCode code) {
  packet->m_nOriginatorId = GetId();
  packet->m_pCallConnections = connections_;
  CProtocolSIPTransactionManager::SendPacket(packet, code);
}

}  // namespace velafon
