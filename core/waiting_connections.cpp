#include "core/waiting_connections.h"

namespace velafon {

void WaitingConnections::Add(const Protocol& connection) {
  waiting_.push_back(connection.GetId());
  Forget();
  while (waiting_.size() > cap_) {
    Protocol* oldest = Protocol::FindById(waiting_.front());
    waiting_.pop_front();
    close_(*oldest);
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
