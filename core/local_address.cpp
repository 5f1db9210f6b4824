#include "core/local_address.h"

#include <algorithm>

#include "core/options.h"
#include "platform/host_addresses.h"
#include "platform/route_source.h"

namespace velafon {

bool IsLoopback(uint32_t address) {
  return address >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
}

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
  const auto reachable = [&peer](uint32_t address) {
    return address != 0 && (!IsLoopback(address) || IsLoopback(peer.address));
  };
  const std::vector<uint32_t> addresses = GetInterfaceAddresses();
  const auto first = std::ranges::find_if(addresses, reachable);
  // The route can only leave from an address that the peer may reach, so with one there is no
  // need to ask.
  if (first != addresses.end() && std::ranges::count_if(addresses, reachable) > 1) {
    const uint32_t source = GetRouteSourceAddress(peer.address, static_cast<uint16_t>(peer.port));
    if (reachable(source)) {
      return {source, 0};
    }
  }
  // With only loopback left and no route, nothing that names it can leave the host.
  return {first != addresses.end() ? *first : GetFirstLocalAddress(), 0};
}

std::optional<IPAddressPort> GetSelectedHostAddress() {
  const Options& options = GetOptions();
  if (options.UseSelectedHostAddress && options.HostAddress.address != 0) {
    return options.HostAddress;
  }
  return std::nullopt;
}

IPAddressPort GetLocalTransportAddress() {
  return GetSelectedHostAddress().value_or(IPAddressPort{GetFirstLocalAddress(), 0});
}

IPAddressPort GetLocalTransportAddressFor(IPAddressPort peer) {
  if (const auto selected = GetSelectedHostAddress()) {
    return *selected;
  }
  return peer.address != 0 ? BestLocalAddressFor(peer) : GetLocalTransportAddress();
}

IPAddressPort GetLocalTransportAddressOn(IPAddressPort connectionEnd, IPAddressPort peer) {
  if (const auto selected = GetSelectedHostAddress()) {
    return *selected;
  }
  return connectionEnd.address != 0 ? IPAddressPort{connectionEnd.address, 0}
                                    : GetLocalTransportAddressFor(peer);
}

}  // namespace velafon
