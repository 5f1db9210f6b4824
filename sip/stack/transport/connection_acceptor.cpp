/*
 * Sends SIP messages out and takes in the TCP connections that peers open. Each outgoing packet
 * passes through OnNull_DataFromUpper, which settles its destination and then sends it as a
 * datagram or over a TCP connection, found or newly opened. A packet addressed by name waits in
 * lookUps_ and comes back through the same handler once the look-up has ended, well or badly.
 * Failed look-ups and connects end in ReportUndeliverable, which ends the packet's transaction and
 * tells its sender.
 */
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
  // Address 0 means that the Via gave no dotted address, and the packet keeps the destination it
  // has.
  if (const IPAddressPort address = response.GetResponseAddress(); address.address != 0) {
    response.SetDestination(address);
  }
}

/// Through the message's transaction if it has one, whose time-out would else report the failure
/// again.
void ReportUndeliverable(CPacketOutSIP2& packet) {
  if (CProtocolSIPTransaction* transaction =
          CProtocolSIPTransaction::Find(packet.m_nTransactionId)) {
    transaction->OnTransportError();
    // For a request, OnTransportError has already told the sender. A server transaction reports
    // nothing by itself, so for a response the notice is still to be given below.
    if (!packet.IsResponse()) {
      return;
    }
  }
  CProtocolSIPCore::NotifyTransactionFailureFrom(packet.m_nOriginatorId);
}

void ReportFailedConnect(CPacketOutSIP2& packet) {
  LogSIP(LogLevel::kNotice) << "Failed to connect to "
                            << packet.GetDestination().ToShortTextWithPort() << " via TCP";
  ReportUndeliverable(packet);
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
  std::unique_ptr<ProtocolTCP> connection =
      std::move(event->As<TCPNewConnectionEvent>().connection);
  if (connection->IsLogged()) {
    LogSIP() << "SIP TCP Server connection arrived";
  }
  transport_.AddConnection(std::move(connection), /*accepted=*/true);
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
  // A name has to be resolved before the TCP branch, which connects to an address. The event now
  // belongs to the look-up, so nothing more may be done with the packet here.
  if (const std::optional<CPacketOutSIP2::NamedHost> named = packet.GetDestinationName()) {
    LookUpAndForward(std::move(event), *named);
    return true;
  }
  if (packet.IsTCP()) {
    ConnectAndForward(std::move(event));
    return true;
  }
  // Done after the proxy has been set, so for a response over UDP a dotted address in the Via wins
  // over the proxy's.
  if (packet.IsResponse()) {
    AddressByVia(packet);
  }
  transport_.SendDatagram(packet);
  return true;
}

void CEntityConnectionAcceptor::ConnectAndForward(EventPtr event) {
  CPacketOutSIP2& packet = *OutgoingPacket(event);
  // An INVITE gets a new connection each time; other messages go over one that FindConnection
  // offers, and open their own only if there is none.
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
  // A hold on this very connection is kept. If the packet holds connection 4 but is to leave over
  // 9, the hold is exchanged for one on 9, the connection that carries it.
  if (!packet.m_pConnectionUse ||
      packet.m_pConnectionUse->GetConnectionId() != connection->GetId()) {
    packet.m_pConnectionUse = SIPConnectionUse::Of(connection->GetId());
  }
  if (packet.m_pCallConnections) {
    packet.m_pCallConnections->Add(connection->GetId());
  }
  connection->PostFromAbove(std::move(event));
}

void CEntityConnectionAcceptor::LookUpAndForward(EventPtr event,
                                                 const CPacketOutSIP2::NamedHost& host) {
  CPacketOutSIP2& packet = *OutgoingPacket(event);
  // Set by OnLookedUp before it sends the packet round again. It is tested first, or a name that
  // cannot be found would be looked up over and over.
  if (packet.m_bLookUpFailed) {
    LogSIP(LogLevel::kNotice) << "Cannot find the address of " << PeerText(host.name);
    ReportUndeliverable(packet);
    return;
  }
  // A message sent again before the answer leaves once, when it comes.
  if (lookUps_.contains(&packet)) {
    return;
  }
  LogSIP() << "Looking up " << PeerText(host.name);
  auto lookUp = std::make_unique<AddressLookUp>(
      host.name, [this, key = &packet, port = host.port](std::vector<uint32_t> addresses) {
        OnLookedUp(key, port, std::move(addresses));
      });
  // The entry keeps the event and with it the packet, whose address is the key, so no other packet
  // can come to have that address while the entry stands.
  lookUps_.emplace(&packet, PendingLookUp{std::move(event), std::move(lookUp)});
}

void CEntityConnectionAcceptor::OnLookedUp(const CPacketOutSIP2* key, uint32_t port,
                                           std::vector<uint32_t> addresses) {
  // The key must still be in the map. The entry is taken out before the packet is posted again, so
  // that a later sending is not mistaken for one that still waits.
  EventPtr event = std::move(lookUps_.extract(key).mapped().event);
  CPacketOutSIP2& packet = *OutgoingPacket(event);
  if (addresses.empty()) {
    packet.m_bLookUpFailed = true;
  } else {
    packet.SetDestination({addresses.front(), port});
  }
  // Back through the layer's queue, so that it goes on in a step of its own.
  transport_.PostFromAbove(std::move(event));
}

CProtocolConnectionHandler* CEntityConnectionAcceptor::OpenConnection(IPAddressPort destination) {
  constexpr std::string_view kPrefix = "CEntityConnectionAcceptor::ConnectAndForward ";
  const std::string where = destination.ToShortTextWithPort();
  LogSIP() << "Trying to connect and deliver message via TCP to " << where;
  auto tcp = std::make_unique<ProtocolTCP>(0, "SIPTransportTCPConnection");
  tcp->SetAcceptEnabled(false);
  // On either failure the new object is destroyed on return; only one whose Connect succeeds is
  // handed over to the transport.
  if (tcp->GetListeningIPAddress().port == 0) {
    LogSIP() << kPrefix << "failed to create TCP protocol for delivery to" << where;
    return nullptr;
  }
  if (!tcp->Connect(destination)) {
    LogSIP() << kPrefix << "failed to connect TCP protocol for delivery to" << where;
    return nullptr;
  }
  LogSIP() << kPrefix << "passed message for " << where << " to newly created handler";
  return &transport_.AddConnection(std::move(tcp), /*accepted=*/false);
}

}  // namespace velafon
