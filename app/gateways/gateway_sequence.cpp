#include "app/gateways/gateway_sequence.h"

namespace velafon {

Ref<IGatewayRecord> CGatewaySequence::TakeNext() {
  if (records_.empty()) {
    return nullptr;
  }
  Ref<IGatewayRecord> next = std::move(records_.front());
  records_.pop_front();
  return next;
}

}  // namespace velafon
