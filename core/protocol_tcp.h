#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/connection_budget.h"
#include "core/protocol.h"
#include "core/socket_tcp_listener.h"
#include "core/socket_tcp_stream.h"
#include "core/tcp_event.h"
#include "platform/lifetime.h"

namespace velafon {

/// One TCP connection: made by Connect, by the first peer that reaches the protocol's own listening
/// socket, or by a server. BinDataEvents from above are written whole and in order, once there is a
/// connection; each read goes up as one, and the connection's news as TCPEvents.
class ProtocolTCP : public Protocol {
 public:
  /// Listens on `port` (0 is any free port) until it has its connection.
  ProtocolTCP(uint32_t port, std::string name);
  /// For AttachSocket.
  explicit ProtocolTCP(std::string name);
  ~ProtocolTCP() override;

  /// True if the connect is under way; a TCPConnectResultEvent follows. After false nothing does.
  /// A peer known by name is looked up first, without blocking (AddressLookUp).
  bool Connect(IPAddressPort peer);
  /// Takes over a connection that a server accepted. No TCPConnectResultEvent follows.
  bool AttachSocket(Socket connection);
  /// What was sent down before still reaches the peer. Destroying the protocol does the same.
  void Close();

  bool IsConnected() const { return stream_.GetState() == SocketTCPStream::State::kEstablished; }
  /// Some of what it has taken from above waits for the socket to take it, or for the end of the
  /// driver's tick.
  bool HasUnwritten() const { return stream_.HasUnwritten(); }
  /// Writes at once what waits for the end of the tick, as much as the socket takes.
  void Flush() { stream_.Flush(); }
  void SetAcceptEnabled(bool enabled) { acceptor_.SetAcceptEnabled(enabled); }
  /// Hands up now what has arrived: what was held for a link, and a read of what waits in the
  /// socket, as far as the budget lets it read.
  void TakeInArrived();
  /// While listening, connections from any other address are closed at once, and the protocol
  /// listens on for the peer it expects.
  void AcceptOnlyFrom(uint32_t address) { acceptedPeer_ = address; }
  /// Whether the lines that the layers above write about this connection, and those of its work,
  /// go to the log: not for one of a churn of connections, whose lines are counted instead.
  bool IsLogged() const { return budget_->IsLogged(); }
  void SetLogged(bool logged) { budget_->SetLogged(logged); }

  /// Where the protocol listens or listened. Each is all zero if there is none.
  IPAddressPort GetListeningIPAddress() const { return listeningAddress_; }
  IPAddressPort GetLocalIPAddress() const { return stream_.GetLocal(); }
  IPAddressPort GetPeerIPAddress() const { return stream_.GetPeer(); }

  /// What the connection's work holds now, wherever it waits.
  ConnectionBudget& GetBudget() const { return *budget_; }

  /// The tag of all that goes up, including the data already on its way there.
  void SetConnectionTag(uint32_t tag);

  /// Without a link, events are held until the next step, so that a new owner can link first.
  void SendUp(EventPtr event) override;
  void SendDown(EventPtr event) override;
  bool HasPendingEvents() const override;
  void Step() override;

 protected:
  /// Called before the TCPErrorEvent of an orderly close goes up.
  virtual void OnPeerClosed() {}

 private:
  friend class SocketTCPStream;

  void OnAccepted(Socket connection);
  void SendOrHold(EventPtr event, EventQueue* link, EventQueue& held);
  void Write(EventPtr event);
  void FlushAtEndOfTick();

  Ref<ConnectionBudget> budget_ = MakeRef<ConnectionBudget>();
  SocketTCPAcceptor acceptor_;
  SocketTCPStream stream_{*this, budget_};
  IPAddressPort listeningAddress_;
  EventQueue heldUp_;
  EventQueue heldDown_;
  uint32_t connectionTag_ = 0;
  uint32_t acceptedPeer_ = 0;  // 0 is anyone.
  bool flushPending_ = false;
  Lifetime lifetime_;
};

}  // namespace velafon
