#include "sip/stack/packet/builders.h"

#include "core/format.h"
#include "sip/message/headers/addresses.h"
#include "sip/message/headers/cseq.h"
#include "sip/message/headers/numbers.h"
#include "sip/message/headers/texts.h"
#include "sip/message/headers/via.h"
#include "sip/message/local_ip.h"
#include "sip/stack/sip_core.h"

namespace velafon {
namespace {

constexpr uint32_t kMaxForwards = 70;

Ref<CPacketOutSIP2> MakeRequestWithoutVia(const SIPRequestFields& fields) {
  auto request = MakeRef<CPacketOutSIP2>();
  request->m_eTransport = fields.transport;
  request->SetRequestLine(CRequestLine(fields.method, fields.uri));
  auto maxForwards = std::make_unique<CHeaderMaxForwards>();
  maxForwards->m_nHops = kMaxForwards;
  request->SetHeader(std::move(maxForwards));
  request->SetHeader(std::make_unique<CHeaderFrom>(fields.from));
  request->SetHeader(std::make_unique<CHeaderTo>(fields.to));
  request->SetHeader(std::make_unique<CHeaderCallID>(fields.callId));
  request->SetCSeqNumber(fields.cseq);
  request->SetCSeqMethod(fields.method);
  return request;
}

/// A copy of the request's header that is written as `text`.
template <class Header>
std::unique_ptr<Header> Echo(const CPacketSIP2& request, std::string_view text) {
  auto header = std::make_unique<Header>(*request.Find<Header>());
  header->SetRaw(text, text);
  return header;
}

}  // namespace

Ref<CPacketOutSIP2> MakeSIPRequest(const SIPRequestFields& fields) {
  Ref<CPacketOutSIP2> request = MakeRequestWithoutVia(fields);
  CProtocolSIPCore::AddVia(*request);
  return request;
}

Ref<CPacketOutSIP2> MakeSIPRequestLike(CPacketOutSIP2& invite, ESIPMethod method,
                                       const CTaggedNameAddr& to) {
  Ref<CPacketOutSIP2> request = MakeRequestWithoutVia({.method = method,
                                                       .uri = invite.GetRequestLine().m_strURI,
                                                       .from = invite.GetFrom(),
                                                       .to = to,
                                                       .callId = invite.GetCallID(),
                                                       .cseq = invite.GetCSeqNumber(),
                                                       .transport = invite.m_eTransport});
  request->SetHeader(std::make_unique<CHeaderVia>(*invite.Find<CHeaderVia>()));
  request->SetDestination(invite.GetDestination());
  request->m_nConnectionId = invite.m_nConnectionId;
  request->m_pCallConnections = invite.m_pCallConnections;
  return request;
}

Ref<CPacketOutSIP2> MakeSIPResponse(const CPacketSIP2& request, SIPStatus status,
                                    std::string_view toTag) {
  auto response = MakeRef<CPacketOutSIP2>();
  response->SetStatusLine(CStatusLine(status.code, status.reason));
  response->m_eTransport = request.m_eTransport;
  response->m_nTransactionId = request.m_nTransactionId;
  response->m_nConnectionId = request.m_nConnectionId;
  response->SetDestination(request.GetResponseAddress());

  const CPacketSIP2::EchoedTexts& texts = request.GetEchoedTexts();
  const std::string_view newTag = request.HasToTag() ? std::string_view() : toTag;
  auto to = Echo<CHeaderTo>(request, texts.to + EncodeFieldParameter("tag", newTag));
  to->m_value.m_strTag += newTag;
  response->SetHeader(Echo<CHeaderVia>(request, texts.via));
  response->SetHeader(Echo<CHeaderFrom>(request, texts.from));
  response->SetHeader(std::move(to));
  response->SetHeader(std::make_unique<CHeaderCallID>(request.GetCallID()));
  response->SetHeader(std::make_unique<CHeaderCSeq>(*request.Find<CHeaderCSeq>()));
  return response;
}

std::unique_ptr<CHeader> MakeSIPContact(SIPTransport transport) {
  return MakeRawHeader<CHeaderContact>(
      Format("<sip:%s:%u%s>", GetLocalIPString(), kDefaultSIPPort,
             transport == SIPTransport::kTCP ? ";transport=tcp" : ""));
}

}  // namespace velafon
