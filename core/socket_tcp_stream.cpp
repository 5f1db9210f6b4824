#include "core/socket_tcp_stream.h"

#include <array>
#include <cerrno>
#include <memory>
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

void SocketTCPStream::Send(Bytes packet) {
  // What waits is there because the socket took no more; the packet follows it when the socket
  // has room, rather than each packet trying the full socket anew.
  const bool waiting = !sendQueue_.IsEmpty();
  Queue(std::move(packet));
  if (!waiting) {
    Flush();
  }
}

void SocketTCPStream::Queue(Bytes packet) {
  if (state_ == State::kEnded || sendError_ != 0) {
    return;
  }
  if (!sendQueue_.Add(std::move(packet))) {
    End(ENOBUFS, GetLocal());
  }
}

void SocketTCPStream::Flush() {
  if (state_ == State::kEstablished && sendError_ == 0 && !sendQueue_.IsEmpty()) {
    SendQueued();
  }
}

void SocketTCPStream::CloseInOrder() {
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
  if (const int error = sendQueue_.WriteTo(GetSocket()); error != 0) {
    sendError_ = error;
    sendQueue_.Clear();
  }
  WatchStream();
}

void SocketTCPStream::WatchStream() {
  Watch({.read = !peerDone_, .write = !sendQueue_.IsEmpty()});
}

void SocketTCPStream::OnReceive() {
  const Lifetime::Watcher self = WatchLifetime();
  std::array<uint8_t, kReceiveBufferSize> buffer;
  // What the reads bring about is the connection's work.
  const ConnectionBudget::Scope scope(&owner_.GetBudget());
  for (int i = 0; i < kStreamReadsPerNotification && !self.expired() && IsOpen() && !peerDone_;
       ++i) {
    // One read can bring a thousand small messages, and each can have work waiting up and down.
    if (owner_.GetBudget().IsSpent()) {
      PauseReading();
      return;
    }
    const TransferResult result = GetSocket().Receive(buffer);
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
      owner_.SendUp(std::make_unique<BinDataEvent>(ToBytes(ByteView(buffer).first(result.size))));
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

void SocketTCPStream::End(int error, IPAddressPort local) {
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
