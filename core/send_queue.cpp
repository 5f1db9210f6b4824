#include "core/send_queue.h"

#include <utility>

namespace velafon {

bool SendQueue::Add(Bytes packet) {
  const size_t cost = packet.size() + kCostPerPacket;
  const ConnectionBudget* budget = charge_.GetBudget();
  if (cost > kCapacity - cost_ || (budget && budget->IsBeyondLimit())) {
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
  Bytes batch;
  while (!packets_.empty()) {
    ByteView next = ByteView(packets_.front()).subspan(writtenOfFirst_);
    // Short packets leave together, since a flood of small answers would cost a system call each.
    if (next.size() < kBatchSize && packets_.size() > 1) {
      batch.assign(next.begin(), next.end());
      for (auto packet = packets_.begin() + 1;
           packet != packets_.end() && batch.size() + packet->size() <= kBatchSize; ++packet) {
        batch.insert(batch.end(), packet->begin(), packet->end());
      }
      next = batch;
    }
    const TransferResult result = socket.Send(next);
    if (result.error != 0) {
      charge_.Resize(cost_);
      return result.WouldBlock() ? 0 : result.error;
    }
    Consume(result.size);
  }
  charge_.Resize(cost_);
  return 0;
}

void SendQueue::Consume(size_t octets) {
  cost_ -= octets;
  written_ += octets;
  writtenOfFirst_ += octets;
  while (!packets_.empty() && writtenOfFirst_ >= packets_.front().size()) {
    writtenOfFirst_ -= packets_.front().size();
    cost_ -= kCostPerPacket;
    packets_.pop_front();
  }
}

}  // namespace velafon
