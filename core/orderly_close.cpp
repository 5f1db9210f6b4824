#include "core/orderly_close.h"

#include <array>
#include <memory>
#include <utility>

#include "core/socket_base.h"

namespace velafon {
namespace {

/// Closing a socket with unread input resets the connection and throws away what the kernel has
/// not yet sent (RFC 1122 section 4.2.2.13).
void DiscardInput(Socket& socket) {
  constexpr int kMaxReads = 128;
  std::array<uint8_t, CSocketBaseCE::kReceiveBufferSize> buffer;
  for (int i = 0; i < kMaxReads && socket.Receive(buffer).size > 0; ++i) {
  }
}

/// True when there is no more to be done with the socket.
bool Finish(Socket& socket, SendQueue& unsent) {
  const int error = unsent.WriteTo(socket);
  DiscardInput(socket);
  return error != 0 || unsent.IsEmpty();
}

/// Owned by the timer that ends its wait.
class LingeringSocket : public CSocketBaseCE {
 public:
  explicit LingeringSocket(SendQueue unsent)
      : CSocketBaseCE(Kind::kData), unsent_(std::move(unsent)) {}

  static void Start(Socket socket, SendQueue unsent) {
    const auto lingering = std::make_shared<LingeringSocket>(std::move(unsent));
    if (lingering->Attach(std::move(socket))) {
      lingering->Watch({.write = true});
      lingering->timer_ = MessageLoop::Current().SetTimer(kLingerMs, [lingering] {});
    }
  }

 private:
  void OnSend() override {
    if (Finish(GetSocket(), unsent_)) {
      MessageLoop::Current().KillTimer(timer_);
    }
  }

  SendQueue unsent_;
  MessageLoop::TimerId timer_ = MessageLoop::kNoTimer;
};

}  // namespace

void CloseInOrder(Socket socket, SendQueue unsent) {
  if (!Finish(socket, unsent)) {
    LingeringSocket::Start(std::move(socket), std::move(unsent));
  }
}

}  // namespace velafon
