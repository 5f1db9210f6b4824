#pragma once

#include "core/connection_budget.h"
#include "core/ip_address_port.h"
#include "core/send_queue.h"
#include "core/socket_base.h"
#include "platform/bytes.h"
#include "platform/ref.h"

namespace velafon {

class ProtocolTCP;

/// The data socket of a ProtocolTCP, through which it sends up data and news. It serves one
/// connection.
class SocketTCPStream : public CSocketBaseCE {
 public:
  enum class State { kUnused, kConnecting, kEstablished, kEnded };

  /// What waits to be written is charged to `budget`.
  SocketTCPStream(ProtocolTCP& owner, Ref<ConnectionBudget> budget)
      : CSocketBaseCE(Kind::kData), owner_(owner), sendQueue_(std::move(budget)) {}
  ~SocketTCPStream() override { StopStallWatch(); }

  /// A connection whose peer takes none of what waits to be written for this long ends with
  /// ENOBUFS: 64*T1, the longest that a SIP client waits for an answer (RFC 3261, 17.1.1.2), so
  /// the answers are of no use to the peer, and it would otherwise hold them for the whole idle
  /// time. This holds whether its reading was held back or not: a peer that keeps within its share
  /// of all connections' work, and reads nothing, holds that share as long.
  static constexpr uint32_t kStalledTimeoutMs = 64 * 500;

  State GetState() const { return state_; }
  /// While connecting, the target.
  IPAddressPort GetPeer() const { return IsOpen() ? peer_ : IPAddressPort{}; }
  /// The connection's own end, which does not change while it is open; read from the socket once.
  IPAddressPort GetLocal() const { return IsOpen() ? local_ : IPAddressPort{}; }

  bool Connect(IPAddressPort target);
  bool TakeOver(Socket connection);

  /// Kept, also before there is a connection, until `Flush` writes it, so that what is sent
  /// together leaves in one write.
  void Queue(Bytes packet);
  /// Writes what waits, as much as the socket takes; the rest follows when it has room.
  void Flush();
  /// Some of it has yet to be written.
  bool HasUnwritten() const { return !sendQueue_.IsEmpty(); }

  /// Ends the connection without an event, after writing what was kept.
  void CloseInOrder();

  /// Reads what has arrived now, as a notification would.
  void ReadNow() {
    if (state_ == State::kEstablished && !peerDone_ && !awaitingRoom_) {
      OnReceive();
    }
  }

 private:
  void OnReceive() override;
  void OnSend() override;
  void OnBroken() override;
  void OnConnect();
  void SendQueued();
  void WatchStream();
  void OnPeerDone();
  /// Reading is held back for the budget.
  void HoldBackReading();
  void ArmStallTimer();
  void OnStallTimeout();
  void StopStallWatch();
  /// Ends the connection for a failure.
  void End(int error, IPAddressPort local);

  ProtocolTCP& owner_;
  State state_ = State::kUnused;
  IPAddressPort peer_;
  IPAddressPort local_;
  SendQueue sendQueue_;
  int sendError_ = 0;
  /// Reading waits for the socket to take some of what waits.
  bool awaitingRoom_ = false;
  MessageLoop::TimerId stallTimer_ = MessageLoop::kNoTimer;
  /// The tick count when the socket last took some of what waits, or when it began to wait.
  uint32_t lastProgress_ = 0;
  /// The peer has sent all that it will.
  bool peerDone_ = false;
};

}  // namespace velafon
