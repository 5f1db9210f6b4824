#include "core/host_name.h"

#include <algorithm>

#include "platform/host_addresses.h"
#include "platform/text.h"

namespace velafon {

bool IsValidHostName(std::string_view text) {
  const auto isAllowed = [](char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_' || c == '.';
  };
  return !text.empty() && text.front() != '.' && !IsAsciiDigit(text.front()) &&
         text.find("..") == std::string_view::npos && std::ranges::all_of(text, isAllowed);
}

bool IsValidHostOrIPAddress(std::string_view text) {
  return ParseDottedQuad(text) || IsValidHostName(text);
}

uint32_t ResolveAddress(std::string_view text) {
  const std::vector<IPAddressPort> addresses = GetHostAddresses(text, 0);
  return addresses.empty() ? 0 : addresses.front().address;
}

std::optional<uint32_t> ResolveHostName(std::string_view text) {
  const uint32_t address = IsValidHostName(text) ? ResolveAddress(text) : 0;
  return address == 0 ? std::nullopt : std::optional(address);
}

std::vector<IPAddressPort> GetHostAddresses(std::string_view host, uint32_t port) {
  if (const std::optional<uint32_t> address = ParseDottedQuad(host)) {
    return {{*address, port}};
  }
  std::vector<IPAddressPort> addresses;
  for (const uint32_t address : LookUpAddresses(host)) {
    addresses.push_back({address, port});
  }
  return addresses;
}

std::string ReverseLookupName(IPAddressPort address) {
  return LookUpName(address.address);
}

}  // namespace velafon
