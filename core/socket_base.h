#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ip_address_port.h"
#include "platform/descriptor_watcher.h"
#include "platform/lifetime.h"
#include "platform/message_loop.h"
#include "platform/socket.h"

namespace velafon {

/// A socket whose news arrives on the user-interface thread. Listening sockets and data sockets are
/// two lists, each with a polling thread that runs while its list has an open socket.
///
/// A handler may close or destroy its socket. No handler is called for a closed socket.
class CSocketBaseCE {
 public:
  enum class Kind { kListening, kData };

  /// The most that one read takes; a longer datagram is cut.
  static constexpr size_t kReceiveBufferSize = 8192;

  CSocketBaseCE(const CSocketBaseCE&) = delete;
  CSocketBaseCE& operator=(const CSocketBaseCE&) = delete;
  virtual ~CSocketBaseCE() { Close(); }

  /// Opens the socket on `port` of every interface; 0 is any free port.
  bool Create(uint32_t port, SocketType type);
  void Close();
  bool IsOpen() const { return socket_.IsOpen(); }

  /// All zero if there is none.
  IPAddressPort GetSockName() const { return SockaddrToIPAddressPort(socket_.GetLocalName()); }
  IPAddressPort GetPeerName() const { return SockaddrToIPAddressPort(socket_.GetPeerName()); }

 protected:
  /// Reading stops after this many reads and resumes with the next notification, so that a flood
  /// leaves the thread time for its other work.
  static constexpr int kReadsPerNotification = 8;
  /// With this many events unread above it a datagram socket stops reading, and the flood stays in
  /// the kernel's buffer. A connection stops at its budget instead.
  static constexpr size_t kMaxBacklog = 1024;

  explicit CSocketBaseCE(Kind kind) : kind_(kind) {}

  /// Takes over a socket that is already open.
  bool Attach(Socket socket);
  Socket Detach();
  Socket& GetSocket() { return socket_; }

  /// Says which handlers are to be called from now on.
  void Watch(Readiness interest);
  /// Holds back OnAccept or OnReceive for a moment, when there is no room for what is waiting.
  void PauseReading();
  /// Pauses reading, and says so, when the `backlog` of events still unread above is full.
  bool PauseWhenBacklogged(size_t backlog);
  Lifetime::Watcher WatchLifetime() const { return lifetime_.Watch(); }

  virtual void OnAccept() {}
  virtual void OnReceive() {}
  /// There is room to write, or a connect has come to its end.
  virtual void OnSend() {}
  /// The connection broke while neither reading nor writing was watched.
  virtual void OnBroken() {}

 private:
  void Arm();
  void OnReady(Readiness readiness);
  bool WantsToRead() const { return interest_.read && pause_ == MessageLoop::kNoTimer; }

  Kind kind_;
  Socket socket_;
  std::shared_ptr<DescriptorWatcher> list_;
  DescriptorWatcher::WatchId watch_ = 0;
  Readiness interest_;
  MessageLoop::TimerId pause_ = MessageLoop::kNoTimer;
  Lifetime lifetime_;
};

}  // namespace velafon
