/*
 * Keeps the shared state of an answered call and builds the requests and responses sent within it.
 * InitAsUAS or InitAsUAC must run first, to fill in the identity, the route set and the remote
 * target. CreateRequest then has MakePath turn the route set and target into a Request-URI, a next
 * hop and a Route header. Accepted re-INVITEs move the target, which changes the path of later
 * requests.
 */
#include "sip/stack/session/dialog.h"

#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"

namespace velafon {
namespace {

/// Without the display name and the other parameters.
CTaggedNameAddr URIAndTagOf(const CTaggedNameAddr& party) {
  CTaggedNameAddr result;
  result.m_url = party.m_url;
  result.m_strTag = party.m_strTag;
  return result;
}

}  // namespace

void CDialogId::InitFromRequest(const CPacketSIP2& received, const CPacketOutSIP2& response) {
  callId = received.GetCallID();
  // Our tag is in the response's To; the To of a first INVITE has none.
  local = URIAndTagOf(response.GetTo());
  remote = URIAndTagOf(received.GetFrom());
}

void CDialogId::InitFromResponse(const CPacketOutSIP2& sent, const CPacketSIP2& response) {
  callId = sent.GetCallID();
  local = URIAndTagOf(sent.GetFrom());
  // The callee's tag first appears in its response, so the INVITE's own To would not do.
  remote = URIAndTagOf(response.GetTo());
}

CDialog::CDialog() {
  LogSIP() << "CDialog::CDialog()";
}

CDialog::~CDialog() {
  LogSIP() << "CDialog::~CDialog()";
}

// Must run before the response is sent, as it may add a header to it. localCSeq_ stays 0, so our
// first request, such as a BYE, has CSeq 1.
void CDialog::InitAsUAS(const CPacketSIP2& invite, CPacketOutSIP2& response) {
  id_.InitFromRequest(invite, response);
  routeSet_.SetFromHeader(invite.Find<CHeaderRecordRoute>());
  if (!routeSet_.IsEmpty()) {
    response.SetHeader(routeSet_.MakeRecordRouteHeader());
  }
  remoteTarget_ = id_.remote.m_url;  // For a peer that gives no Contact.
  TakeTarget(invite);
  remoteCSeq_ = invite.GetCSeqNumber();
}

void CDialog::InitAsUAC(const CPacketOutSIP2& invite, const CPacketSIP2& response) {
  id_.InitFromResponse(invite, response);
  routeSet_.SetFromHeader(response.Find<CHeaderRecordRoute>());
  // Each proxy puts itself on top, so an INVITE through P1 and then P2 comes back listing P2, P1.
  // The caller needs its nearest proxy first; the called side uses the order as received.
  routeSet_.Reverse();
  remoteTarget_ = invite.GetRequestLine().m_url;
  TakeTarget(response);
  localCSeq_ = invite.GetCSeqNumber();
}

// Without a Contact the old target stays, so the Init methods set a fallback before calling this.
void CDialog::TakeTarget(const CPacketSIP2& packet) {
  if (const CSIPURL* contact = packet.GetContactURL()) {
    remoteTarget_ = *contact;
  }
}

CDialog::Path CDialog::MakePath() const {
  if (routeSet_.IsEmpty()) {
    LogSIP() << "Route set is empty.";
    return {remoteTarget_, remoteTarget_, nullptr};
  }
  LogSIP() << "Route set is not empty.";
  CSIPURL first = routeSet_.GetFirst();
  // A loose router leaves the Request-URI alone: it names the target, while the packet travels to
  // the first route entry.
  if (first.HasParameter("lr")) {
    LogSIP() << "lr parameter is present";
    return {remoteTarget_, first, routeSet_.MakeRouteHeaderSkipFirst(false)};
  }
  LogSIP() << "lr parameter is not present";
  // A strict router expects its own URI as the Request-URI, where headers and a method are not
  // allowed. The real target moves to the end of Route: with P1, P2 and target T, the URI is P1
  // and Route is P2, T.
  first.ClearHeadersTransportMethod();
  std::unique_ptr<CHeaderRoute> route = routeSet_.MakeRouteHeaderSkipFirst(true);
  route->m_value.m_items.emplace_back().m_url = remoteTarget_;
  return {first, first, std::move(route)};
}

Ref<CPacketOutSIP2> CDialog::CreateRequest(ESIPMethod method, SIPTransport transport) {
  CProtocolSIPCore::ApplyAddressOfRecordUser(id_.local.m_url);
  // ACK and CANCEL reuse the INVITE's number. An ACK must therefore be created before another
  // request raises it: after INVITE 5, ACK has 5 and BYE 6.
  if (method != SIP_ACK && method != SIP_CANCEL) {
    ++localCSeq_;
  }
  Path path = MakePath();
  Ref<CPacketOutSIP2> request = MakeSIPRequest({.method = method,
                                                .uri = path.requestURI.ToString(),
                                                .from = id_.local,
                                                .to = id_.remote,
                                                .callId = id_.callId,
                                                .cseq = localCSeq_,
                                                .transport = transport});
  if (path.route) {
    request->SetHeader(std::move(path.route));
  }
  request->SetHeader(MakeSIPContact(transport));

  const CHostPort& hop = path.nextHop.m_hostPort;
  const IPAddressPort destination{hop.m_host.GetIPAddress(), hop.GetPort()};
  request->SetDestination(destination);
  // A host name is handed over along with its port, since the URI itself holds no numeric address
  // for it.
  if (hop.m_host.GetKind() == CHost::Kind::kName) {
    request->SetDestinationName({hop.m_host.GetText(), hop.GetPort()});
  }
  if (LogStream log = LogSIP()) {
    log << PeerText(MaskSIPSecrets("Request is " + path.requestURI.ToString() + " Destination is " +
                                   path.nextHop.ToString() + " RTarget is " +
                                   remoteTarget_.ToString()));
  }
  LogSIP() << "IP dest is: " << destination.ToTextWithPort();
  return request;
}

Ref<CPacketOutSIP2> CDialog::CreateResponse(const CPacketSIP2& request, SIPStatus status) {
  Ref<CPacketOutSIP2> response = MakeSIPResponse(request, status, id_.local.m_strTag);
  response->SetHeader(MakeSIPContact(request.m_eTransport));
  // Overwrites the previous number, so a caller checking the order of requests must read
  // GetRemoteCSeq before this call.
  remoteCSeq_ = request.GetCSeqNumber();
  // A refused re-INVITE leaves the target as it was.
  if (request.IsINVITE() && response->GetStatusLine().Is2xx()) {
    TakeTarget(request);
  }
  LogSIP() << "Generated response within a dialog";
  return response;
}

}  // namespace velafon
