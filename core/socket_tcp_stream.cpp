#include "core/socket_tcp_stream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <span>
#include <utility>

#include "core/bin_data_event.h"
#include "core/orderly_close.h"
#include "core/protocol_tcp.h"
#include "core/tcp_event.h"

namespace velafon {
namespace {

// One read brings hundreds of small requests, whose work is done before the loop turns to the
// other connections; more would keep a caller on another connection waiting.
constexpr int kStreamReadsPerNotification = 1;

// A small request of a few hundred octets becomes a parsed message, events, a transaction and an
// answer waiting to be written: some kilobytes of work, this many times its octets.
constexpr size_t kWorkPerOctet = 32;
// What a connection that is not held back reads at least, a caller's first request with its
// session description as one segment brings it, so that a caller on a new connection is heard
// whole however many others share the ceiling; a smaller read would leave the rest of the request
// behind the connection's part of the ceiling.
constexpr size_t kLeastRead = 1500;

}  // namespace

bool SocketTCPStream::Connect(IPAddressPort target) {
  Socket socket;
  if (state_ != State::kUnused || socket.Open(SocketType::kStream) != 0 ||
      socket.Connect(IPAddressPortToSockaddr(target)) != 0 || !Attach(std::move(socket))) {
    return false;
  }
  state_ = State::kConnecting;
  peer_ = target;
  local_ = GetSockName();
  Watch({.write = true});
  return true;
}

bool SocketTCPStream::TakeOver(Socket connection) {
  if (state_ != State::kUnused || !Attach(std::move(connection))) {
    return false;
  }
  state_ = State::kEstablished;
  peer_ = GetPeerName();
  local_ = GetSockName();
  WatchStream();
  return true;
}

void SocketTCPStream::Queue(Bytes packet) {
  if (state_ == State::kEnded || sendError_ != 0) {
    return;
  }
  const bool waiting = !sendQueue_.IsEmpty();
  if (!sendQueue_.Add(std::move(packet))) {
    End(ENOBUFS, GetLocal());
    return;
  }
  if (!waiting) {
    // A stall is counted from when answers began to wait.
    lastProgress_ = MessageLoop::Current().GetTickCount();
  }
}

void SocketTCPStream::Flush() {
  if (state_ == State::kEstablished && sendError_ == 0 && !sendQueue_.IsEmpty()) {
    SendQueued();
  }
}

void SocketTCPStream::CloseInOrder() {
  StopStallWatch();
  if (std::exchange(state_, State::kEnded) == State::kEstablished) {
    velafon::CloseInOrder(Detach(), std::exchange(sendQueue_, SendQueue()));
  }
  Close();
}

void SocketTCPStream::OnSend() {
  if (state_ == State::kConnecting) {
    OnConnect();
  } else {
    SendQueued();
  }
}

void SocketTCPStream::OnConnect() {
  const int error = GetSocket().TakeError();
  // These come only from a connection that was made, and may have brought data before it broke.
  if (error != 0 && error != ECONNRESET && error != EPIPE) {
    End(error, GetSockName());
    return;
  }
  state_ = State::kEstablished;
  local_ = GetSockName();
  sendError_ = error;
  SendQueued();
  owner_.SendUp(std::make_unique<TCPConnectResultEvent>(peer_));
}

void SocketTCPStream::SendQueued() {
  // A failure is reported by OnReceive, behind the data that the peer sent before it.
  const uint64_t written = sendQueue_.GetWritten();
  if (const int error = sendQueue_.WriteTo(GetSocket()); error != 0) {
    sendError_ = error;
    sendQueue_.Clear();
  }
  if (sendQueue_.GetWritten() != written || sendError_ != 0) {
    lastProgress_ = MessageLoop::Current().GetTickCount();
    awaitingRoom_ = false;
  }
  if (!sendQueue_.IsEmpty() && stallTimer_ == MessageLoop::kNoTimer) {
    ArmStallTimer();
  }
  WatchStream();
}

// While nothing is read, whether the peer has sent all or the budget holds reading back, a reset
// is still seen, so that a connection whose peer has gone is let go at once rather than when its
// owner next looks at it.
void SocketTCPStream::WatchStream() {
  Watch({.read = !peerDone_ && !awaitingRoom_,
         .write = !sendQueue_.IsEmpty(),
         .broken = state_ == State::kEstablished});
}

void SocketTCPStream::OnBroken() {
  // Both ways are shut, so the peer has gone whether or not it said why.
  const int error = GetSocket().TakeError();
  End(error != 0 ? error : ECONNRESET, {});
}

void SocketTCPStream::OnReceive() {
  const Lifetime::Watcher self = WatchLifetime();
  std::array<uint8_t, kReceiveBufferSize> buffer;
  // What the reads bring about is the connection's work.
  const ConnectionBudget::Scope scope(&owner_.GetBudget());
  for (int i = 0; i < kStreamReadsPerNotification && !self.expired() && IsOpen() && !peerDone_;
       ++i) {
    // One read can bring dozens of small messages, and each can have work waiting up and down,
    // so a read takes no more than the budget has room for.
    if (owner_.GetBudget().IsHoldingBack()) {
      HoldBackReading();
      return;
    }
    const size_t octets =
        std::clamp(owner_.GetBudget().GetRoom() / kWorkPerOctet, kLeastRead, buffer.size());
    const TransferResult result = GetSocket().Receive(std::span(buffer).first(octets));
    if (result.WouldBlock()) {
      return;
    }
    if (result.error != 0) {
      End(result.error, {});
    } else if (result.size == 0 && sendError_ != 0) {
      End(sendError_, GetLocal());
    } else if (result.size == 0) {
      OnPeerDone();
    } else {
      auto data = std::make_unique<BinDataEvent>(ToBytes(ByteView(buffer).first(result.size)));
      // Until it is worked on, a read stands for the work that it brings about, so that reads
      // that wait for the driver's next tick hold back the connection as that work would.
      data->AddToCharge((kWorkPerOctet - 1) * result.size);
      owner_.SendUp(std::move(data));
    }
  }
}

// The peer may have closed only its sending side (RFC 9293, 3.6) and still wait for the answer to
// what it sent, so the connection stays open for writing until its owner closes it.
void SocketTCPStream::OnPeerDone() {
  peerDone_ = true;
  WatchStream();
  const Lifetime::Watcher self = WatchLifetime();
  owner_.OnPeerClosed();
  if (!self.expired()) {
    owner_.SendUp(std::make_unique<TCPErrorEvent>(0, GetLocal()));
  }
}

void SocketTCPStream::HoldBackReading() {
  if (owner_.GetBudget().IsSpent() || sendQueue_.IsEmpty()) {
    // The work may be done in a moment; the answers that it adds meet the queue's capacity if the
    // peer reads none of them.
    PauseReading();
  } else {
    // Held back for its part of what all connections hold, which is mostly its answers: reading
    // is of no use until the socket takes some of them, so a peer that reads none is not polled.
    awaitingRoom_ = true;
    WatchStream();
  }
}

void SocketTCPStream::ArmStallTimer() {
  const uint32_t stalled = MessageLoop::Current().GetTickCount() - lastProgress_;
  stallTimer_ = MessageLoop::Current().SetTimer(
      kStalledTimeoutMs - std::min(stalled, kStalledTimeoutMs - 1), [this] {
        stallTimer_ = MessageLoop::kNoTimer;
        OnStallTimeout();
      });
}

void SocketTCPStream::OnStallTimeout() {
  if (state_ != State::kEstablished || sendQueue_.IsEmpty()) {
    return;
  }
  if (MessageLoop::Current().GetTickCount() - lastProgress_ >= kStalledTimeoutMs) {
    End(ENOBUFS, GetLocal());
    return;
  }
  if (awaitingRoom_ && !owner_.GetBudget().IsHoldingBack()) {
    awaitingRoom_ = false;
    WatchStream();
  }
  ArmStallTimer();
}

void SocketTCPStream::StopStallWatch() {
  if (stallTimer_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(std::exchange(stallTimer_, MessageLoop::kNoTimer));
  }
}

void SocketTCPStream::End(int error, IPAddressPort local) {
  StopStallWatch();
  const bool wasConnecting = state_ == State::kConnecting;
  state_ = State::kEnded;
  sendQueue_.Clear();
  Close();
  const Lifetime::Watcher self = WatchLifetime();
  if (wasConnecting) {
    owner_.SendUp(std::make_unique<TCPConnectResultEvent>(peer_, error));
  }
  if (!self.expired()) {
    owner_.SendUp(std::make_unique<TCPErrorEvent>(error, local));
  }
}

}  // namespace velafon
