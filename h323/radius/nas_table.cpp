#include "h323/radius/nas_table.h"

#include <utility>

#include "platform/text.h"

namespace velafon {

NASEntry NASEntry::FromPassword(IPAddressPort address, std::string_view password) {
  NASEntry entry{.address = address};
  for (const char16_t unit : ToUtf16(password)) {
    entry.secret.push_back(static_cast<uint8_t>(unit));
  }
  return entry;
}

void NASTable::SetAt(NASEntry entry) {
  const uint32_t address = entry.address.address;
  entries_.insert_or_assign(address, std::move(entry));
}

const NASEntry* NASTable::Lookup(uint32_t address) const {
  const auto found = entries_.find(address);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace velafon
