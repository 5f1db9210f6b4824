#include "core/unique_id.h"

#include "core/format.h"
#include "platform/random.h"

namespace velafon {
namespace {

constexpr size_t kCounterSize = 4;

UniqueId::Octets& LastId() {
  static UniqueId::Octets id{};
  return id;
}

}  // namespace

UniqueId::Octets UniqueId::NextRaw() {
  Octets& id = LastId();
  if (id == Octets{}) {
    FillRandom(id);
  }
  for (uint8_t& octet : std::span(id).last(kCounterSize)) {
    if (++octet != 0) {
      break;  // No carry into the next octet of the little-endian counter.
    }
  }
  return id;
}

std::string UniqueId::ToText() {
  return FormatText(LastId());
}

std::string UniqueId::FormatText(const Octets& id) {
  return Format("{%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x}", id[3],
                id[2], id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11],
                id[12], id[13], id[14], id[15]);
}

}  // namespace velafon
