/*
 * Builds the messages that the phone sends and turns them into text. The setters replace headers,
 * GetDestination works out the next hop and keeps it in destination_, and NameLocalAddress puts in
 * the phone's own host once the route is known. Write makes the text from the parts held at that
 * moment, for the wire through CreateBinData or for the log through Trace, so a change made
 * between two sendings shows in the second.
 */
#include "sip/stack/packet/packet_out.h"

#include <algorithm>

#include "core/options.h"
#include "media/multimedia_engine.h"
#include "sip/message/headers/cseq.h"
#include "sip/message/headers/via.h"
#include "sip/message/tokens.h"
#include "sip/stack/sip_log.h"

namespace velafon {

CPacketOutSIP2::~CPacketOutSIP2() {
  LogSIP() << "CPacketOutSIP2::Release: deleting this.";
  LogSIP() << "CPacketOutSIP2::~CPacketOutSIP2()";
}

// Erasing before inserting keeps at most one header of a type, so FindHeader, which returns the
// first match, cannot meet a stale one. The argument must not be null, as its type is read at
// once.
void CPacketOutSIP2::SetHeader(std::unique_ptr<CHeader> header) {
  const ESIPHeaderType type = header->GetType();
  std::erase_if(headers_, [type](const auto& held) { return held->GetType() == type; });
  // Proxies look for the Via first (RFC 3261, 7.3.1).
  headers_.insert(type == HDR_VIA ? headers_.begin() : headers_.end(), std::move(header));
}

// Both CSeq setters build a new header from the half they are given and the half already held.
// With no CSeq yet the other half is 0 or SIP_METHOD_UNKNOWN, so such a message needs both calls,
// in either order.
void CPacketOutSIP2::SetCSeqMethod(ESIPMethod method) {
  SetHeader(std::make_unique<CHeaderCSeq>(GetCSeqNumber(), method));
}

void CPacketOutSIP2::SetCSeqNumber(uint32_t number) {
  SetHeader(std::make_unique<CHeaderCSeq>(number, GetCSeqMethod()));
}

// Address 0 means not yet known: the choice is made again on each call until an address is found,
// which then stays. With the outbound proxy in use, a port of 5070 in the Request-URI has no
// effect, since the message goes to the proxy at kDefaultSIPPort.
IPAddressPort CPacketOutSIP2::GetDestination() {
  if (destination_.address != 0) {
    return destination_;
  }
  const Options& options = GetOptions();
  if (options.UseOutboundProxy && options.ProxyAddress.address != 0) {
    destination_ = {options.ProxyAddress.address, kDefaultSIPPort};
  } else if (destinationName_) {
    destination_ = {0, destinationName_->port};
  } else if (requestLine_) {
    const CHostPort& target = requestLine_->m_url.m_hostPort;
    destination_ = {target.m_host.GetIPAddress(), target.GetPort()};
  }
  return destination_;
}

void CPacketOutSIP2::NameLocalAddress(IPAddressPort address) {
  if (address.address == 0) {
    return;
  }
  const std::string host = address.ToText();
  for (const auto& header : headers_) {
    // Only the first item of a request's Via is the phone's own. A response carries the Via of the
    // request it answers, which has to go back unchanged.
    if (auto* via = HeaderCast<CHeaderVia>(header.get());
        via && !IsResponse() && !via->m_value.m_items.empty()) {
      via->m_value.m_items.front().m_sentBy.m_host.SetIPAddress(address);
    } else if (header->GetType() == HDR_CONTACT) {
      // "<sip:" host [":" port] [";transport=tcp"] ">", or the "*" that removes all bindings.
      constexpr std::string_view kScheme = "<sip:";
      std::string contact = header->ToString();
      if (contact.starts_with(kScheme)) {
        // The search starts behind the scheme, so that its colon is not taken for the one before
        // the port. In "<sip:old:5070;transport=tcp>" only "old" is replaced.
        contact.replace(kScheme.size(),
                        contact.find_first_of(":;>", kScheme.size()) - kScheme.size(), host);
        header->SetRaw(contact);
      }
    }
  }
  if (sdp_) {
    sdp_->m_strAddress = host;
    // A connection address of 0.0.0.0 holds the call (RFC 3264, 8.4).
    if (std::string& connection = sdp_->m_connection.m_strAddress; connection != "0.0.0.0") {
      connection = host;
      // The call's RTP leaves from the address named here, as a peer that hears only the host
      // it was told requires.
      GetMultimediaEngine().SetSenderSourceAddress(m_nOriginatorId, address.address);
    }
  }
}

// GetDestination runs first because it may settle the address from the options or from a dotted
// host in the Request-URI, which leaves nothing to look up.
std::optional<CPacketOutSIP2::NamedHost> CPacketOutSIP2::GetDestinationName() {
  if (GetDestination().address != 0) {
    return std::nullopt;
  }
  if (destinationName_) {
    return destinationName_;
  }
  if (requestLine_ && requestLine_->m_url.m_hostPort.m_host.GetKind() == CHost::Kind::kName) {
    const CHostPort& target = requestLine_->m_url.m_hostPort;
    return NamedHost{target.m_host.GetText(), target.GetPort()};
  }
  return std::nullopt;
}

std::unique_ptr<BinDataEvent> CPacketOutSIP2::CreateBinData() {
  LogDestination("CPacketOutSIP2::CreateBinData(): to ");
  Trace();
  auto event =
      std::make_unique<BinDataEvent>(ToBytes(AsBytes(Write(Form::kWire))), GetDestination());
  event->cookie = m_nTransactionId;
  LogDestination("CPacketOutSIP2::CreateBinData() confirmed: to ");
  return event;
}

void CPacketOutSIP2::Trace() const {
  if (LogStream log = LogSIP()) {
    log << "Tracing packet:" << PeerLines(MaskSIPSecrets(Write(Form::kCompact)));
  }
}

// Content-Type and Content-Length are derived here, so they match the body even after
// NameLocalAddress has changed its length. Without a body the length is 0 and no type is written.
std::string CPacketOutSIP2::Write(Form form) const {
  const bool wire = form == Form::kWire;
  std::string text = GetStartLineText().append(TOK_CRLF);
  const auto writeHeader = [&text, wire](ESIPHeaderType type, std::string_view value) {
    text += wire ? GetHeaderName(type) + ' ' : GetCompactHeaderName(type);
    text.append(value).append(wire ? TOK_CRLF : "\n");
  };
  for (const auto& header : headers_) {
    writeHeader(header->GetType(), header->ToString());
  }
  const std::string body = sdp_ ? sdp_->ToString() : std::string();
  if (!body.empty()) {
    writeHeader(HDR_CONTENT_TYPE, "application/sdp");
  }
  writeHeader(HDR_CONTENT_LENGTH, std::to_string(body.size()));
  // An empty line ends the headers. Appending the line end to an empty text, or a text that
  // already ends with one, would push what follows into the body.
  if (!m_strExtraHeaders.empty()) {
    text.append(m_strExtraHeaders).append(TOK_CRLF);
  }
  text.append(TOK_CRLF).append(body);
  return text;
}

void CPacketOutSIP2::LogDestination(std::string_view introduction) {
  if (LogStream log = LogSIP()) {
    log << introduction << GetTransportName(m_eTransport) << ':'
        << GetDestination().ToTextWithPort();
  }
}

}  // namespace velafon
