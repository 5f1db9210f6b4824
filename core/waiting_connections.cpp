#include "core/waiting_connections.h"

#include <utility>

#include "platform/message_loop.h"

namespace velafon {

void WaitingConnections::Add(const Protocol& connection) {
  waiting_.push_back(connection.GetId());
  if (waiting_.size() > cap_ && !std::exchange(trimPosted_, true)) {
    // Peers that connect together send their requests a moment after their connections are taken
    // in; the cap judges once the loop has read what they sent.
    MessageLoop::Current().Post(lifetime_.Guard([this] {
      trimPosted_ = false;
      Trim();
    }));
  }
}

void WaitingConnections::Trim() {
  Forget();
  while (waiting_.size() > cap_) {
    Protocol* oldest = Protocol::FindById(waiting_.front());
    waiting_.pop_front();
    if (hear_) {
      hear_(*oldest);
    }
    if (!oldest->IsDead() && isWaiting_(*oldest)) {
      close_(*oldest);
    }
  }
}

size_t WaitingConnections::GetCount() {
  Forget();
  return waiting_.size();
}

// Those that have been closed or have stopped waiting.
void WaitingConnections::Forget() {
  std::erase_if(waiting_, [this](ProtocolId id) {
    const Protocol* connection = Protocol::FindById(id);
    return !connection || connection->IsDead() || !isWaiting_(*connection);
  });
}

}  // namespace velafon
