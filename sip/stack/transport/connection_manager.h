#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ip_address_port.h"
#include "core/protocol.h"
#include "core/waiting_connections.h"

namespace velafon {

class CPacketOutSIP2;
class CProtocolConnectionHandler;
class CProtocolUDPHandler;
class ProtocolTCP;
class ProtocolTCPConnectionServer;

/// The transport layer (RFC 3261, 18). It owns the UDP port, the TCP listener and the connections,
/// and takes each outgoing message to one of them. Received messages do not pass through it.
class CProtocolSIPConnectionManager final : public Protocol {
 public:
  explicit CProtocolSIPConnectionManager(std::string name);
  ~CProtocolSIPConnectionManager() override;

  static CProtocolSIPConnectionManager* GetInstance();

  void Initialize() override;
  void OnDetach() override;
  /// Takes every message that waits to its connection or datagram at once.
  void Step() override;

  /// Beyond this many connections that peers opened and have sent no request over, the oldest is
  /// closed.
  static constexpr size_t kMaxFirstRequestWaits = 32;

  /// Gives a connection, `accepted` or still connecting, its handler.
  CProtocolConnectionHandler& AddConnection(std::unique_ptr<ProtocolTCP> connection, bool accepted);
  void RemoveConnection(ProtocolId connectionId);

  /// A call is done with these connections. Those that the phone opened and no other call uses are
  /// closed, unless they lead to the outbound proxy; those that peers opened are left to them.
  static void ReleaseConnections(std::span<const ProtocolId> connectionIds);

  /// The connection that the message names, else one to its destination, else null.
  CProtocolConnectionHandler* FindConnection(CPacketOutSIP2& packet);

  void SendDatagram(CPacketOutSIP2& packet);

 private:
  struct AddressHash {
    size_t operator()(const IPAddressPort& address) const {
      return std::hash<uint64_t>()(uint64_t{address.address} << 32 | address.port);
    }
  };
  using Connections = std::vector<ProtocolHandle<CProtocolConnectionHandler>>;

  // The connections by where they lead, each address's in the order of their making, so that a
  // message finds its own among few however many are open.
  std::unordered_map<IPAddressPort, Connections, AddressHash> connections_;
  WaitingConnections firstRequestWaits_;
  ProtocolHandle<ProtocolTCPConnectionServer> tcpServer_;
  ProtocolHandle<CProtocolUDPHandler> udpHandler_;
};

}  // namespace velafon
