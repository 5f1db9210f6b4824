#pragma once

#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ip_address_port.h"
#include "core/protocol.h"
#include "core/waiting_connections.h"
#include "sip/stack/packet/sip_message.h"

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
  /// closed, once what it has sent is read.
  static constexpr size_t kMaxFirstRequestWaits = 32;
  /// Beyond this many connections that peers opened and that carry no call, the one that has
  /// carried nothing for longest is closed, as a server bounds what idle connections hold. A
  /// connection that a call or a transaction uses, or one from the phone's own proxy and
  /// registrar, is never the one, however seldom it carries a message.
  static constexpr size_t kMaxIdleConnections = 1024;

  /// Gives a connection, `accepted` or still connecting, its handler.
  CProtocolConnectionHandler& AddConnection(std::unique_ptr<ProtocolTCP> connection, bool accepted);
  void RemoveConnection(ProtocolId connectionId);
  /// A connection that the peer opened has carried a message, or a call or a transaction has begun
  /// to use it: it goes to the end of the idle cap's list, or off it while it is used, and the
  /// idlest beyond the cap is closed now.
  void OnConnectionUsed(const CProtocolConnectionHandler& connection);
  /// The last call or transaction has ceased to use a connection that the peer opened: it goes back
  /// on the idle cap's list as just used. The idlest beyond the cap is closed in this layer's next
  /// step rather than inside whatever let go of the connection.
  void OnConnectionReleased(const CProtocolConnectionHandler& connection);

  bool HasPendingEvents() const override { return Protocol::HasPendingEvents() || capDue_; }

  /// A call is done with these connections. Those that the phone opened and no other call uses are
  /// closed, unless they lead to the outbound proxy; those that peers opened are left to them.
  static void ReleaseConnections(std::span<const ProtocolId> connectionIds);

  /// The connection that the message names, else one to its destination, else null.
  CProtocolConnectionHandler* FindConnection(CPacketOutSIP2& packet);

  /// A datagram that cannot be sent, as while the port is taken, fails as a lost one does.
  void SendDatagram(CPacketOutSIP2& packet);

  /// Whether the phone has the port of that transport, which another program may hold.
  bool IsOn(SIPTransport transport) const;
  /// Why SIP over `transport` is off; empty while it is on.
  std::string DescribeOff(SIPTransport transport) const;
  /// Which of the ports are taken; empty while the phone has both.
  std::string DescribeTakenPorts() const;

 private:
  static bool IsKeptFromIdleCap(const CProtocolConnectionHandler& connection);
  /// Puts the connection where the idle cap now has it.
  void Relist(const CProtocolConnectionHandler& connection);
  void CloseIdlestBeyondCap();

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
  /// The connections that peers opened and the idle cap may close, the one that has carried
  /// nothing for longest first.
  std::list<ProtocolId> byLastUse_;
  std::unordered_map<ProtocolId, std::list<ProtocolId>::iterator> lastUse_;
  bool capDue_ = false;
  ProtocolHandle<ProtocolTCPConnectionServer> tcpServer_;
  ProtocolHandle<CProtocolUDPHandler> udpHandler_;
  uint32_t udpPort_ = 0;
};

}  // namespace velafon
