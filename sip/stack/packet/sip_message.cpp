/*
 * Reads the parts that received and outgoing messages have in common. The header accessors go
 * through FindHeader and turn a missing header into an empty value, or null where they return a
 * pointer. Apart from the shared empty party, the references and views point into the message's
 * own headers and last only as long as those do.
 */
#include "sip/stack/packet/sip_message.h"

#include "platform/text.h"
#include "sip/message/headers/addresses.h"
#include "sip/message/headers/cseq.h"
#include "sip/message/headers/texts.h"
#include "sip/message/headers/via.h"

namespace velafon {
namespace {

template <class Header>
const CTaggedNameAddr& PartyOf(const Header* header) {
  // One static empty party stands in for a missing header, so the reference returned does not
  // point at a temporary.
  static const CTaggedNameAddr kNobody;
  return header ? header->m_value : kNobody;
}

}  // namespace

ESIPMethod SIPMessage::GetMethod() const {
  return requestLine_ ? requestLine_->m_eMethod : SIP_METHOD_UNKNOWN;
}

const CHeader* SIPMessage::FindHeader(ESIPHeaderType type) const {
  for (const auto& header : headers_) {
    if (header->GetType() == type) {
      return header.get();
    }
  }
  return nullptr;
}

uint32_t SIPMessage::GetCSeqNumber() const {
  const auto* cseq = Find<CHeaderCSeq>();
  return cseq ? cseq->m_nNumber : 0;
}

ESIPMethod SIPMessage::GetCSeqMethod() const {
  const auto* cseq = Find<CHeaderCSeq>();
  return cseq ? cseq->m_eMethod : SIP_METHOD_UNKNOWN;
}

std::string_view SIPMessage::GetCallID() const {
  const auto* callId = Find<CHeaderCallID>();
  return callId ? callId->m_strCallID : std::string_view();
}

const CTaggedNameAddr& SIPMessage::GetFrom() const {
  return PartyOf(Find<CHeaderFrom>());
}

const CTaggedNameAddr& SIPMessage::GetTo() const {
  return PartyOf(Find<CHeaderTo>());
}

const CViaParm* SIPMessage::GetTopVia() const {
  const auto* via = Find<CHeaderVia>();
  return via && !via->m_value.IsEmpty() ? &via->m_value.m_items.front() : nullptr;
}

// The port comes from sent-by whichever host is chosen: a received host with a sent-by port of
// 5070 gives that host at 5070. A maddr that is not a dotted address gives 0 and does not fall
// back to received.
IPAddressPort SIPMessage::GetResponseAddress() const {
  const CViaParm* via = GetTopVia();
  if (!via) {
    return {};
  }
  const CHost& host = via->m_received.IsEmpty() ? via->m_sentBy.m_host : via->m_received;
  const uint32_t address =
      via->HasMaddr() ? ParseDottedQuad(via->m_strMaddr).value_or(0) : host.GetIPAddress();
  return {address, address == 0 ? 0 : via->m_sentBy.GetPort()};
}

std::string SIPMessage::GetStartLineText() const {
  if (statusLine_) {
    return statusLine_->ToString();
  }
  return requestLine_ ? requestLine_->ToString() : std::string();
}

std::string SIPMessage::GetHeaderText(ESIPHeaderType type) const {
  const CHeader* header = FindHeader(type);
  return header ? header->ToString() : std::string();
}

}  // namespace velafon
