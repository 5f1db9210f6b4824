#include "core/send_queue.h"

#include <utility>

namespace velafon {

bool SendQueue::Add(Bytes packet) {
  const size_t cost = packet.size() + kCostPerPacket;
  if (cost > kCapacity - cost_) {
    return false;
  }
  cost_ += cost;
  charge_.Resize(cost_);
  packets_.push_back(std::move(packet));
  return true;
}

void SendQueue::Clear() {
  packets_.clear();
  writtenOfFirst_ = 0;
  cost_ = 0;
  charge_.Resize(0);
}

int SendQueue::WriteTo(Socket& socket) {
  while (!packets_.empty()) {
    const TransferResult result = socket.Send(ByteView(packets_.front()).subspan(writtenOfFirst_));
    if (result.error != 0) {
      charge_.Resize(cost_);
      return result.WouldBlock() ? 0 : result.error;
    }
    cost_ -= result.size;
    writtenOfFirst_ += result.size;
    if (writtenOfFirst_ == packets_.front().size()) {
      cost_ -= kCostPerPacket;
      packets_.pop_front();
      writtenOfFirst_ = 0;
    }
  }
  charge_.Resize(cost_);
  return 0;
}

}  // namespace velafon
