#include "sip/stack/transport/connection_acceptor.h"

#include "core/options.h"
#include "core/protocol_tcp.h"
#include "core/tcp_event.h"
#include "sip/stack/packet/packet_events.h"
#include "sip/stack/sip_core.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transaction/transaction.h"
#include "sip/stack/transport/connection_handler.h"
#include "sip/stack/transport/connection_manager.h"

namespace velafon {
namespace {

/// A response over UDP goes where its top Via asks, when that is a dotted address.
void AddressByVia(CPacketOutSIP2& response) {
  const CViaParm* via = response.GetTopVia();
  if (!via) {
    return;
  }
  if (LogStream log = LogSIP()) {
    log << " *** For string " << PeerText(via->ToString()) << " port is "
        << via->m_sentBy.GetPort();
  }
  if (const IPAddressPort address = response.GetResponseAddress(); address.address != 0) {
    response.SetDestination(address);
  }
}

void ReportFailedConnect(CPacketOutSIP2& packet) {
  LogSIP(LogLevel::kNotice) << "Failed to connect to "
                            << packet.GetDestination().ToShortTextWithPort() << " via TCP";
  // Through its transaction if it has one, whose time-out would else report the failure again.
  if (CProtocolSIPTransaction* transaction =
          CProtocolSIPTransaction::Find(packet.m_nTransactionId)) {
    transaction->OnTransportError();
    if (!packet.IsResponse()) {
      return;
    }
  }
  CProtocolSIPCore::NotifyTransactionFailureFrom(packet.m_nOriginatorId);
}

}  // namespace

CEntityConnectionAcceptor::CEntityConnectionAcceptor(CProtocolSIPConnectionManager& transport)
    : Entity(transport, kNull, {EVENT_TCP, EVENT_SIP_PACKET_IN, EVENT_SIP_PACKET_OUT}),
      transport_(transport) {}

const StateTableEntry* CEntityConnectionAcceptor::GetStateTable() const {
  using Self = CEntityConnectionAcceptor;
  static constexpr StateTableEntry kTable[] = {
      Row<&Self::OnNull_DataFromUpper>(kNull, EVENT_SIP_PACKET_OUT, kSIPPacketNormal),
      Row<&Self::OnNull_DataFromUpper>(kNull, EVENT_SIP_PACKET_OUT, kSIPPacketDirect),
      Row<&Self::OnNull_NewConnection>(kNull, EVENT_TCP, TCP_EVENT_NEW_CONNECTION),
      MakeStateTableEnd(),
  };
  return kTable;
}

bool CEntityConnectionAcceptor::OnNull_NewConnection(EventPtr& event) {
  LogSIP() << "SIP TCP Server connection arrived";
  transport_.AddConnection(std::move(event->As<TCPNewConnectionEvent>().connection));
  return true;
}

bool CEntityConnectionAcceptor::OnNull_DataFromUpper(EventPtr& event) {
  LogSIP() << "CEntityConnectionAcceptor::OnNull_DataFromUpper";
  CPacketOutSIP2& packet = *OutgoingPacket(event);
  // A REGISTER names its proxy itself: after a change of the options that is still the old one.
  if (const Options& options = GetOptions();
      options.UseOutboundProxy && packet.GetMethod() != SIP_REGISTER) {
    packet.SetDestination({options.ProxyAddress.address, static_cast<uint32_t>(options.ProxyPort)});
  }
  if (packet.IsTCP()) {
    ConnectAndForward(std::move(event));
    return true;
  }
  if (packet.IsResponse()) {
    AddressByVia(packet);
  }
  transport_.SendDatagram(packet);
  return true;
}

void CEntityConnectionAcceptor::ConnectAndForward(EventPtr event) {
  CPacketOutSIP2& packet = *OutgoingPacket(event);
  CProtocolConnectionHandler* connection =
      packet.IsINVITE() ? nullptr : transport_.FindConnection(packet);
  if (!connection) {
    LogSIP() << "Connecting and forwarding";
    packet.Trace();
    connection = OpenConnection(packet.GetDestination());
  }
  if (!connection) {
    ReportFailedConnect(packet);
    return;
  }
  packet.m_nConnectionId = connection->GetId();
  if (packet.m_pCallConnections) {
    packet.m_pCallConnections->Add(connection->GetId());
  }
  connection->PostFromAbove(std::move(event));
}

CProtocolConnectionHandler* CEntityConnectionAcceptor::OpenConnection(IPAddressPort destination) {
  constexpr std::string_view kPrefix = "CEntityConnectionAcceptor::ConnectAndForward ";
  const std::string where = destination.ToShortTextWithPort();
  LogSIP() << "Trying to connect and deliver message via TCP to " << where;
  auto tcp = std::make_unique<ProtocolTCP>(0, "SIPTransportTCPConnection");
  tcp->SetAcceptEnabled(false);
  if (tcp->GetListeningIPAddress().port == 0) {
    LogSIP() << kPrefix << "failed to create TCP protocol for delivery to" << where;
    return nullptr;
  }
  if (!tcp->Connect(destination.ToText(), destination.port)) {
    LogSIP() << kPrefix << "failed to connect TCP protocol for delivery to" << where;
    return nullptr;
  }
  LogSIP() << kPrefix << "passed message for " << where << " to newly created handler";
  return &transport_.AddConnection(std::move(tcp));
}

}  // namespace velafon
