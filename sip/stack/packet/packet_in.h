#pragma once

#include <string>
#include <vector>

#include "core/ip_address_port.h"
#include "core/log.h"
#include "platform/bytes.h"
#include "sip/stack/digest/digest_challenge.h"
#include "sip/stack/packet/sip_message.h"

namespace velafon {

/// A received request or response. The parser lets none through that lacks Call-ID, To, From, CSeq
/// or Via.
class CPacketSIP2 final : public SIPMessage {
 public:
  /// The values that a response must repeat, as the peer spelled them (RFC 3261, 8.2.6.2). The
  /// parsed forms would lose default ports and unknown Via parameters.
  struct EchoedTexts {
    std::string via;
    std::string from;
    std::string to;
  };

  /// An INVITE or a response to one.
  bool IsINVITE() const { return (IsResponse() ? GetCSeqMethod() : GetMethod()) == SIP_INVITE; }
  bool IsACK() const { return GetMethod() == SIP_ACK; }
  bool IsREGISTER() const { return GetMethod() == SIP_REGISTER; }
  bool IsResponseToREGISTER() const { return IsResponse() && GetCSeqMethod() == SIP_REGISTER; }

  /// By the CSeq and the From tag; the caller has compared the Call-ID.
  bool IsResponseTo(const SIPMessage& request) const;

  bool IsProvisional() const { return HasStatusClass('1', '1'); }
  bool IsSuccess() const { return HasStatusClass('2', '2'); }
  bool IsFinal() const { return HasStatusClass('2', '6'); }
  bool IsFailure() const { return HasStatusClass('4', '6'); }
  bool Is401() const { return IsResponse() && statusLine_->Is401(); }
  bool Is407() const { return IsResponse() && statusLine_->Is407(); }

  /// The URL of the first Contact; null if there is none.
  const CSIPURL* GetContactURL() const;
  bool IsContactNumeric() const { return GetContactAddress().address != 0; }

  /// Both are all zero unless the message gives a dotted address.
  IPAddressPort GetContactAddress() const;

  bool HasSingleWWWChallenge() const { return Is401() && wwwChallenges_.size() == 1; }
  bool HasSingleProxyChallenge() const { return Is407() && proxyChallenges_.size() == 1; }
  bool HasUsableChallenge() const { return GetChallenge() != nullptr; }

  /// Null unless there is exactly one challenge of the kind that the status code asks for.
  const CDigestChallenge* GetWWWChallenge() const;
  const CDigestChallenge* GetProxyChallenge() const;
  const CDigestChallenge* GetChallenge() const;

  /// A body that is not SDP.
  ByteView GetRawBody() const { return AsBytes(rawBody_); }

  /// A request whose SDP body could not be parsed. It has no body then, and is only to be refused.
  bool HasUnreadableSDP() const { return unreadableSDP_; }

  /// The sender of the datagram, or the far end of the connection.
  IPAddressPort GetSource() const { return source_; }

  const EchoedTexts& GetEchoedTexts() const { return echoed_; }

  /// Notes the source address in the top Via (RFC 3261, 18.2.1).
  void AddReceivedParameter();

  /// Logs `introduction` and then the whole message.
  void Dump(std::string_view introduction, LogLevel level = LogLevel::kDebug) const;

 private:
  friend class CStreamParserSIP;

  bool HasStatusClass(char lowest, char highest) const;

  IPAddressPort source_;
  std::string rawBody_;
  bool unreadableSDP_ = false;
  EchoedTexts echoed_;
  std::vector<CDigestChallenge> wwwChallenges_;
  std::vector<CDigestChallenge> proxyChallenges_;
};

}  // namespace velafon
