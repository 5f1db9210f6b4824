#include "core/local_address.h"

#include <algorithm>

#include "core/options.h"
#include "platform/host_addresses.h"

namespace velafon {

bool IsLoopback(uint32_t address) {
  return address >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
}

namespace {

bool IsHostAddressSelected() {
  return GetOptions().UseSelectedHostAddress && GetOptions().HostAddress.address != 0;
}

}  // namespace

std::vector<IPAddressPort> GetLocalAddresses(uint32_t port) {
  std::vector<IPAddressPort> addresses;
  for (const uint32_t address : GetInterfaceAddresses()) {
    addresses.push_back({address, port});
  }
  return addresses;
}

std::vector<std::string> GetLocalAddressTexts() {
  std::vector<std::string> texts;
  for (const IPAddressPort& address : GetLocalAddresses()) {
    texts.push_back(address.ToText());
  }
  return texts;
}

uint32_t GetFirstLocalAddress() {
  const std::vector<uint32_t> addresses = GetInterfaceAddresses();
  return addresses.empty() ? 0 : addresses.front();
}

bool IsLocalAddress(uint32_t address) {
  const std::vector<uint32_t> addresses = GetInterfaceAddresses();
  return std::ranges::find(addresses, address) != addresses.end();
}

IPAddressPort BestLocalAddressFor(IPAddressPort peer) {
  const std::vector<uint32_t> addresses = GetInterfaceAddresses();
  const auto best = std::ranges::max_element(addresses, {}, [peer](uint32_t address) {
    const bool unreachable = IsLoopback(address) && !IsLoopback(peer.address);
    return unreachable ? -1 : CommonPrefixLength(address, peer.address);
  });
  return {best == addresses.end() ? 0 : *best, 0};
}

IPAddressPort GetLocalTransportAddress() {
  return IsHostAddressSelected() ? GetOptions().HostAddress
                                 : IPAddressPort{GetFirstLocalAddress(), 0};
}

IPAddressPort GetLocalTransportAddressFor(IPAddressPort peer) {
  return IsHostAddressSelected() ? GetOptions().HostAddress : BestLocalAddressFor(peer);
}

}  // namespace velafon
