#include "platform/ref.h"

namespace velafon {

uint32_t RefCounted::Release() const {
  const uint32_t count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    // A destructor that notifies listeners may take and drop a reference; that must not delete
    // the object again.
    refCount_.store(1, std::memory_order_relaxed);
    delete this;
  }
  return count;
}

}  // namespace velafon
