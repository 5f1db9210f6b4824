#include "directory/ils/ils_entry.h"

#include <byteswap.h>

#include "core/format.h"
#include "platform/text.h"

namespace velafon {

std::string ILSEntry::Dump() const {
  return Format("Name: %s\n", GetDistinguishedName()) + GetAttributeList().Dump();
}

std::string FormatILSAddress(uint32_t address) {
  return std::to_string(bswap_32(address));
}

std::optional<uint32_t> ParseILSAddress(std::string_view text) {
  text = TrimLeft(text);
  // Some programs publish the same 32 bits as a signed number.
  const bool negative = ConsumePrefix(text, "-");
  const std::optional<uint32_t> number = ConsumeNumber<uint32_t>(text);
  if (!number) {
    return std::nullopt;
  }
  return bswap_32(negative ? 0 - *number : *number);
}

}  // namespace velafon
