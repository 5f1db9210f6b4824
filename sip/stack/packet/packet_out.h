#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/bin_data_event.h"
#include "core/ip_address_port.h"
#include "platform/ref.h"
#include "sip/stack/packet/sip_message.h"
#include "sip/stack/transport/call_connections.h"
#include "sip/stack/transport/connection_use.h"

namespace velafon {

/// A request or response that the phone sends. Whoever may send it again holds a reference, and it
/// is written anew each time.
class CPacketOutSIP2 final : public SIPMessage, public RefCounted {
 public:
  ~CPacketOutSIP2() override;

  void SetRequestLine(CRequestLine line) { requestLine_ = std::move(line); }
  void SetStatusLine(CStatusLine line) { statusLine_ = std::move(line); }
  void SetBody(const CSDP_Session& sdp) { sdp_ = std::make_unique<CSDP_Session>(sdp); }

  /// Replaces the header of that type. Content-Length and Content-Type are never set: they are
  /// written from the body.
  void SetHeader(std::unique_ptr<CHeader> header);

  /// These make the CSeq header if there is none.
  void SetCSeqMethod(ESIPMethod method);
  void SetCSeqNumber(uint32_t number);

  bool IsINVITE() const { return GetMethod() == SIP_INVITE; }

  void SetDestination(IPAddressPort destination) { destination_ = destination; }

  /// Where none was set, it becomes the outbound proxy or the host of the Request-URI. A host name
  /// leaves the address 0 until the transport has looked it up. A response may be left without one.
  IPAddressPort GetDestination();

  /// A host by name, which the transport looks up before the message leaves.
  struct NamedHost {
    std::string name;
    uint32_t port = 0;
  };
  /// The next hop when it is named: the transport looks it up in place of the Request-URI's host.
  void SetDestinationName(NamedHost host) { destinationName_ = std::move(host); }
  /// What is still to be looked up: none once the destination's address is known.
  std::optional<NamedHost> GetDestinationName();

  /// A failed look-up stays failed for each further sending of this message.
  bool m_bLookUpFailed = false;

  /// Names `address` as the phone's own wherever the message does: in the Via of a request, in the
  /// Contact and in the session description, all of which the phone wrote itself; the call of the
  /// originator then sends its RTP from there. The transport gives the address from which it
  /// reaches the destination. Address 0 changes nothing.
  void NameLocalAddress(IPAddressPort address);

  /// The wire text, addressed to the destination and with the transaction as its cookie.
  std::unique_ptr<BinDataEvent> CreateBinData();

  /// Logs the message in compact form.
  void Trace() const;

  /// The protocol that hears of a failure to deliver the message.
  uint32_t m_nOriginatorId = 0;
  /// Whole header lines, without the last line end, that follow the others.
  std::string m_strExtraHeaders;
  /// Keeps the connections of the message's call open for as long as it may be sent.
  Ref<SIPCallConnections> m_pCallConnections;
  /// Keeps the connection that the message goes over from closing before it has been handed on.
  Ref<SIPConnectionUse> m_pConnectionUse;

 private:
  enum class Form { kWire, kCompact };

  std::string Write(Form form) const;
  void LogDestination(std::string_view introduction);

  IPAddressPort destination_;
  std::optional<NamedHost> destinationName_;
};

}  // namespace velafon
