#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/connection_budget.h"
#include "core/ip_address_port.h"
#include "sip/message/headers/header.h"
#include "sip/message/name_addr.h"
#include "sip/message/request_line.h"
#include "sip/message/sdp/session.h"
#include "sip/message/status_line.h"
#include "sip/message/via_parm.h"

namespace velafon {

/// What received and outgoing messages share: a start line, at most one header of each type, and
/// perhaps a session description. Asking for a header that is missing gives an empty value.
class SIPMessage {
 public:
  /// What a message made for the work of a connection costs that connection's budget while it
  /// lives: its start line, headers and their texts, as a heap profile of typical requests and
  /// answers shows them.
  static constexpr size_t kBudgetCost = 3072;

  SIPMessage(const SIPMessage&) = delete;
  SIPMessage& operator=(const SIPMessage&) = delete;

  bool IsResponse() const { return statusLine_.has_value(); }

  /// Only a response has the first, and only a request the second.
  const CStatusLine& GetStatusLine() const { return *statusLine_; }
  const CRequestLine& GetRequestLine() const { return *requestLine_; }

  /// That of the request line; SIP_METHOD_UNKNOWN for a response.
  ESIPMethod GetMethod() const;

  const CHeader* FindHeader(ESIPHeaderType type) const;

  template <class Header>
  const Header* Find() const {
    return HeaderCast<Header>(FindHeader(Header::kType));
  }

  uint32_t GetCSeqNumber() const;
  ESIPMethod GetCSeqMethod() const;
  std::string_view GetCallID() const;
  const CTaggedNameAddr& GetFrom() const;
  const CTaggedNameAddr& GetTo() const;
  const CSIPURL& GetFromURL() const { return GetFrom().m_url; }
  const CSIPURL& GetToURL() const { return GetTo().m_url; }
  const std::string& GetFromTag() const { return GetFrom().m_strTag; }
  const std::string& GetToTag() const { return GetTo().m_strTag; }
  bool HasToTag() const { return GetTo().HasTag(); }
  const CViaParm* GetTopVia() const;
  /// Where the top Via wants its answer (RFC 3261, 18.2.2): at maddr, else at received, else at
  /// the sent-by host, at the sent-by port. All zero when that is no dotted address.
  IPAddressPort GetResponseAddress() const;
  std::string GetUserAgent() const { return GetHeaderText(HDR_USER_AGENT); }
  std::string GetServer() const { return GetHeaderText(HDR_SERVER); }

  /// Null without a body, or with one of another type.
  const CSDP_Session* GetSDP() const { return sdp_.get(); }

  bool IsTCP() const { return m_eTransport == SIPTransport::kTCP; }

  SIPTransport m_eTransport = SIPTransport::kTCP;
  /// The protocol identifiers of the message's transaction and of its TCP connection, or 0.
  uint32_t m_nTransactionId = 0;
  uint32_t m_nConnectionId = 0;

 protected:
  SIPMessage() = default;
  ~SIPMessage() = default;

  std::string GetStartLineText() const;
  std::string GetHeaderText(ESIPHeaderType type) const;

  std::optional<CStatusLine> statusLine_;
  std::optional<CRequestLine> requestLine_;
  std::vector<std::unique_ptr<CHeader>> headers_;
  std::unique_ptr<CSDP_Session> sdp_;

 private:
  ConnectionBudget::Charge charge_ = ConnectionBudget::Charge::ToCurrent(kBudgetCost);
};

}  // namespace velafon
