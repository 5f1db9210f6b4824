#include "core/socket_base.h"

#include <utility>

#include "core/protocol_driver.h"

namespace velafon {
namespace {

constexpr uint32_t kPauseMs = 10;

std::shared_ptr<DescriptorWatcher> JoinList(CSocketBaseCE::Kind kind) {
  static std::weak_ptr<DescriptorWatcher> listeningSockets;
  static std::weak_ptr<DescriptorWatcher> dataSockets;
  auto& shared = kind == CSocketBaseCE::Kind::kListening ? listeningSockets : dataSockets;
  std::shared_ptr<DescriptorWatcher> list = shared.lock();
  if (!list) {
    list = std::make_shared<DescriptorWatcher>();
    shared = list;
  }
  return list->IsRunning() ? list : nullptr;
}

}  // namespace

bool CSocketBaseCE::Create(uint32_t port, SocketType type) {
  Socket socket;
  return port <= kMaxPort && socket.Open(type) == 0 &&
         socket.Bind(IPAddressPortToSockaddr({0, port})) == 0 && Attach(std::move(socket));
}

void CSocketBaseCE::Close() {
  Detach();
}

bool CSocketBaseCE::Attach(Socket socket) {
  Close();
  list_ = JoinList(kind_);
  if (!list_) {
    return false;
  }
  socket_ = std::move(socket);
  watch_ = list_->Add(socket_.GetDescriptor(), [this](Readiness ready) { OnReady(ready); });
  return true;
}

Socket CSocketBaseCE::Detach() {
  if (pause_ != MessageLoop::kNoTimer) {
    MessageLoop::Current().KillTimer(std::exchange(pause_, MessageLoop::kNoTimer));
  }
  if (const std::shared_ptr<DescriptorWatcher> list = std::move(list_)) {
    list->Remove(watch_);
  }
  interest_ = {};
  return std::move(socket_);
}

void CSocketBaseCE::Watch(Readiness interest) {
  if (IsOpen() && (interest.read != interest_.read || interest.write != interest_.write ||
                   interest.broken != interest_.broken)) {
    interest_ = interest;
    Arm();
  }
}

void CSocketBaseCE::PauseReading() {
  pause_ = MessageLoop::Current().SetTimer(kPauseMs, [this] {
    pause_ = MessageLoop::kNoTimer;
    Arm();
  });
}

bool CSocketBaseCE::PauseWhenBacklogged(size_t backlog) {
  if (backlog < kMaxBacklog) {
    return false;
  }
  PauseReading();
  return true;
}

void CSocketBaseCE::Arm() {
  if (WantsToRead() || interest_.write || interest_.broken) {
    list_->Arm(watch_,
               {.read = WantsToRead(), .write = interest_.write, .broken = interest_.broken});
  }
}

void CSocketBaseCE::OnReady(Readiness readiness) {
  // What the socket brings is worked on before the loop turns to the window's work.
  const ProtocolDriver::PromptTurn turn;
  const Lifetime::Watcher self = WatchLifetime();
  if (readiness.broken && !interest_.write && !WantsToRead()) {
    OnBroken();
  } else if (readiness.write && interest_.write) {
    OnSend();
  }
  if (!self.expired() && readiness.read && WantsToRead()) {
    if (kind_ == Kind::kListening) {
      OnAccept();
    } else {
      OnReceive();
    }
  }
  if (!self.expired()) {
    Arm();
  }
}

}  // namespace velafon
