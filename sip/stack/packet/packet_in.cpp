#include "sip/stack/packet/packet_in.h"

#include "core/format.h"
#include "sip/message/headers/addresses.h"
#include "sip/message/headers/via.h"
#include "sip/stack/sip_log.h"

namespace velafon {

bool CPacketSIP2::HasStatusClass(char lowest, char highest) const {
  const char digit = IsResponse() ? statusLine_->GetCode().front() : '\0';
  return digit >= lowest && digit <= highest;
}

bool CPacketSIP2::IsResponseTo(const SIPMessage& request) const {
  return IsResponse() && GetCSeqMethod() == request.GetCSeqMethod() &&
         GetCSeqNumber() == request.GetCSeqNumber() && GetFromTag() == request.GetFromTag();
}

const CSIPURL* CPacketSIP2::GetContactURL() const {
  const auto* contact = Find<CHeaderContact>();
  return contact && !contact->m_value.IsEmpty() ? &contact->m_value.m_items.front().m_nameAddr.m_url
                                                : nullptr;
}

IPAddressPort CPacketSIP2::GetContactAddress() const {
  const CSIPURL* url = GetContactURL();
  if (!url || !url->m_hostPort.m_host.IsIPv4()) {
    return {};
  }
  return {url->m_hostPort.m_host.GetIPAddress(), url->m_hostPort.GetPort()};
}

const CDigestChallenge* CPacketSIP2::GetWWWChallenge() const {
  return HasSingleWWWChallenge() ? &wwwChallenges_.front() : nullptr;
}

const CDigestChallenge* CPacketSIP2::GetProxyChallenge() const {
  return HasSingleProxyChallenge() ? &proxyChallenges_.front() : nullptr;
}

const CDigestChallenge* CPacketSIP2::GetChallenge() const {
  return Is407() ? GetProxyChallenge() : GetWWWChallenge();
}

void CPacketSIP2::AddReceivedParameter() {
  for (const auto& header : headers_) {
    if (auto* via = HeaderCast<CHeaderVia>(header.get())) {
      via->m_value.m_items.front().m_received.SetIPAddress(source_);
    }
  }
  std::string_view laterHops = echoed_.via;
  CViaParm top;
  top.Parse(laterHops);
  if (top.m_received.GetIPAddress() != source_.address) {
    echoed_.via.insert(echoed_.via.size() - laterHops.size(), ";received=" + source_.ToText());
  }
}

void CPacketSIP2::Dump(std::string_view introduction, LogLevel level) const {
  if (!(LogSIP(level) << introduction)) {
    return;
  }
  std::string text = Format(
      "Dumping PacketSIP2\n\tReceived via %s\n\twith peer %s\n\tit is a %s\n\tit %s\n"
      "\tit has %s unparsed body\n\tbody length is %u\n\t%s line is %s\n\tit's headers are:\n",
      GetTransportName(m_eTransport), source_.ToShortTextWithPort(),
      IsResponse() ? "response" : "request", sdp_ ? "has SDP" : "does not have SDP",
      rawBody_.empty() ? "no" : " ", rawBody_.size(), IsResponse() ? "status" : "request",
      GetStartLineText());
  for (const auto& header : headers_) {
    text += '\t' + GetHeaderName(header->GetType()) + '\t' + header->ToString() + '\n';
  }
  if (sdp_) {
    text += sdp_->ToString();
  }
  text += "\t-----------------------------------";
  LogSIP(LogLevel::kInfo) << PeerLines(MaskSIPSecrets(text));
}

}  // namespace velafon
