#include "sip/stack/transport/connection_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/format.h"
#include "core/local_address.h"
#include "core/options.h"
#include "core/protocol_driver.h"
#include "core/protocol_tcp.h"
#include "core/protocol_tcp_connection_server.h"
#include "core/socket_error_event.h"
#include "sip/stack/sip_log.h"
#include "sip/stack/transport/connection_acceptor.h"
#include "sip/stack/transport/connection_handler.h"
#include "sip/stack/transport/udp_handler.h"

namespace velafon {
namespace {

ProtocolHandle<CProtocolSIPConnectionManager> instance;

}  // namespace

CProtocolSIPConnectionManager::CProtocolSIPConnectionManager(std::string name)
    : Protocol(std::move(name)),
      firstRequestWaits_(
          kMaxFirstRequestWaits,
          [](const Protocol& connection) {
            return static_cast<const CProtocolConnectionHandler&>(connection)
                .IsAwaitingFirstRequest();
          },
          [](Protocol& connection) {
            static_cast<CProtocolConnectionHandler&>(connection).Close();
          },
          [](Protocol& connection) {
            static_cast<CProtocolConnectionHandler&>(connection).TakeInArrived();
          }) {
  instance = this;
  AddEntity<CEntityConnectionAcceptor>(*this);
}

CProtocolSIPConnectionManager::~CProtocolSIPConnectionManager() = default;

CProtocolSIPConnectionManager* CProtocolSIPConnectionManager::GetInstance() {
  return instance.Get();
}

void CProtocolSIPConnectionManager::Initialize() {
  Protocol::Initialize();
  tcpServer_ = GetDriver()->Attach(
      std::make_unique<ProtocolTCPConnectionServer>(kDefaultSIPPort, "SIP Server TCP"));
  Stack(*this, *tcpServer_);
  udpHandler_ = GetDriver()->Attach(std::make_unique<CProtocolUDPHandler>("SIP Client/Server UDP"));
  udpHandler_->SetUpper(*this);
  udpPort_ = GetOptions().SIPUDPPort;
  // As a second phone on the computer finds them: it goes on without them, and so without SIP
  // calls over the transport whose port is taken.
  if (const std::string taken = DescribeTakenPorts(); !taken.empty()) {
    LogSIPInfo() << taken;
  }
}

std::string CProtocolSIPConnectionManager::DescribeTakenPorts() const {
  const bool tcp = IsOn(SIPTransport::kTCP);
  const bool udp = IsOn(SIPTransport::kUDP);
  if (!tcp && !udp) {
    return Format("SIP is off: TCP port %u and UDP port %u are taken", kDefaultSIPPort, udpPort_);
  }
  return !tcp ? DescribeOff(SIPTransport::kTCP) : DescribeOff(SIPTransport::kUDP);
}

std::string CProtocolSIPConnectionManager::DescribeOff(SIPTransport transport) const {
  if (IsOn(transport)) {
    return {};
  }
  return transport == SIPTransport::kTCP
             ? Format("SIP over TCP is off: port %u is taken", kDefaultSIPPort)
             : Format("SIP over UDP is off: port %u is taken", udpPort_);
}

bool CProtocolSIPConnectionManager::IsOn(SIPTransport transport) const {
  return transport == SIPTransport::kTCP ? tcpServer_ && tcpServer_->IsListening()
                                         : udpHandler_ && udpHandler_->HasSocket();
}

// All connections share this queue. Were it worked off one message a step, a flood's answers would
// keep a caller on another connection waiting behind them; on their connection they wait for it
// alone, and count against its budget.
void CProtocolSIPConnectionManager::Step() {
  if (std::exchange(capDue_, false)) {
    CloseIdlestBeyondCap();
  }
  for (size_t waiting = std::max<size_t>(GetFromAboveQueue().GetCount(), 1); waiting > 0;
       --waiting) {
    Protocol::Step();
  }
}

void CProtocolSIPConnectionManager::OnDetach() {
  Unlink();
  tcpServer_.MarkDeadAndForget();
  udpHandler_.MarkDeadAndForget();
  for (auto& [address, connections] : std::exchange(connections_, {})) {
    for (auto& connection : connections) {
      connection.MarkDeadAndForget();
    }
  }
}

CProtocolConnectionHandler& CProtocolSIPConnectionManager::AddConnection(
    std::unique_ptr<ProtocolTCP> connection, bool accepted) {
  CProtocolConnectionHandler* handler =
      GetDriver()->Attach(std::make_unique<CProtocolConnectionHandler>(
          std::move(connection), accepted, "ProtocolConnectionHandler"));
  handler->SetUpper(*this);
  connections_[handler->GetRemoteAddress()].emplace_back(handler);
  if (accepted) {
    firstRequestWaits_.Add(*handler);
  }
  return *handler;
}

void CProtocolSIPConnectionManager::RemoveConnection(ProtocolId connectionId) {
  if (const auto used = lastUse_.find(connectionId); used != lastUse_.end()) {
    byLastUse_.erase(used->second);
    lastUse_.erase(used);
  }
  const auto* connection = dynamic_cast<const CProtocolConnectionHandler*>(FindById(connectionId));
  if (!connection) {
    return;
  }
  const auto found = connections_.find(connection->GetRemoteAddress());
  if (found == connections_.end()) {
    return;
  }
  std::erase_if(found->second, [connectionId](const auto& entry) {
    return !entry || entry.GetId() == connectionId;
  });
  if (found->second.empty()) {
    connections_.erase(found);
  }
}

void CProtocolSIPConnectionManager::OnConnectionUsed(const CProtocolConnectionHandler& connection) {
  Relist(connection);
  CloseIdlestBeyondCap();
}

void CProtocolSIPConnectionManager::OnConnectionReleased(
    const CProtocolConnectionHandler& connection) {
  Relist(connection);
  if (byLastUse_.size() > kMaxIdleConnections) {
    capDue_ = true;
    WakeDriver();
  }
}

void CProtocolSIPConnectionManager::Relist(const CProtocolConnectionHandler& connection) {
  if (!connection.IsAccepted()) {
    return;
  }
  const ProtocolId id = connection.GetId();
  const auto used = lastUse_.find(id);
  // The cap never picks a connection that a call uses or that comes from the phone's own proxy and
  // registrar, so those are kept out of its list rather than passed over in it.
  if (IsKeptFromIdleCap(connection)) {
    if (used != lastUse_.end()) {
      byLastUse_.erase(used->second);
      lastUse_.erase(used);
    }
    return;
  }
  if (used != lastUse_.end()) {
    byLastUse_.splice(byLastUse_.end(), byLastUse_, used->second);
  } else {
    lastUse_.emplace(id, byLastUse_.insert(byLastUse_.end(), id));
  }
}

void CProtocolSIPConnectionManager::CloseIdlestBeyondCap() {
  while (byLastUse_.size() > kMaxIdleConnections) {
    if (CProtocolConnectionHandler* idlest = CProtocolConnectionHandler::Find(byLastUse_.front())) {
      idlest->Close();
    } else {
      RemoveConnection(byLastUse_.front());
    }
  }
}

bool CProtocolSIPConnectionManager::IsKeptFromIdleCap(
    const CProtocolConnectionHandler& connection) {
  const Options& options = GetOptions();
  return connection.IsInUse() ||
         (options.ProxyAddress.address != 0 &&
          connection.GetRemoteAddress().address == options.ProxyAddress.address &&
          (options.UseOutboundProxy || options.RegisterOnProxy));
}

void CProtocolSIPConnectionManager::ReleaseConnections(std::span<const ProtocolId> connectionIds) {
  for (const ProtocolId id : connectionIds) {
    CProtocolConnectionHandler* connection = CProtocolConnectionHandler::Find(id);
    if (!connection || connection->RemoveCall() != 0) {
      continue;
    }
    if (connection->IsAccepted()) {
      connection->OnCallsDone();
    } else if (!GetOptions().UseOutboundProxy) {
      connection->Close();
    }
  }
}

CProtocolConnectionHandler* CProtocolSIPConnectionManager::FindConnection(CPacketOutSIP2& packet) {
  if (CProtocolConnectionHandler* named =
          CProtocolConnectionHandler::Find(packet.m_nConnectionId)) {
    return named;
  }
  // Only a connection to the destination can match.
  const auto found = connections_.find(packet.GetDestination());
  if (found == connections_.end()) {
    return nullptr;
  }
  for (const auto& connection : found->second) {
    if (connection && connection->MatchesDestination(packet)) {
      return connection.Get();
    }
  }
  return nullptr;
}

void CProtocolSIPConnectionManager::SendDatagram(CPacketOutSIP2& packet) {
  if (!udpHandler_) {
    return;
  }
  if (!udpHandler_->HasSocket()) {
    // Its transaction hears of the failure as of any datagram that could not be sent.
    const IPAddressPort destination = packet.GetDestination();
    LogSIP() << "Not sent to " << destination.ToTextWithPort() << ": "
             << DescribeOff(SIPTransport::kUDP);
    udpHandler_->PostFromBelow(std::make_unique<SocketErrorEvent>(
        kSocketSendFailed, destination.ToText(), destination.port, packet.m_nTransactionId));
    return;
  }
  packet.NameLocalAddress(GetLocalTransportAddressFor(packet.GetDestination()));
  udpHandler_->SendDown(packet.CreateBinData());
}

}  // namespace velafon
