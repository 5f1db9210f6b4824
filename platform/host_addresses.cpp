#include "platform/host_addresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace velafon {
namespace {

uint32_t AddressOf(const sockaddr* address) {
  return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

/// The interface of the default route with the lowest metric.
std::string GetDefaultRouteInterface() {
  std::ifstream table("/proc/thread-self/net/route");
  std::string best;
  uint32_t bestMetric = std::numeric_limits<uint32_t>::max();
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string name;
    std::string skipped;
    uint32_t metric = 0;
    std::string mask;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask
    fields >> name >> skipped >> skipped >> skipped >> skipped >> skipped >> metric >> mask;
    if (fields && mask == "00000000" && metric < bestMetric) {
      best = name;
      bestMetric = metric;
    }
  }
  return best;
}

}  // namespace

std::vector<uint32_t> GetInterfaceAddresses() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) {
    return {};
  }
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(first, freeifaddrs);
  const std::string defaultInterface = GetDefaultRouteInterface();

  std::vector<uint32_t> addresses;
  std::vector<uint32_t> others;
  std::vector<uint32_t> loopback;
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)) {
      continue;
    }
    const uint32_t address = AddressOf(entry->ifa_addr);
    if (entry->ifa_flags & IFF_LOOPBACK) {
      loopback.push_back(address);
    } else if (entry->ifa_name == defaultInterface) {
      addresses.push_back(address);
    } else {
      others.push_back(address);
    }
  }
  addresses.insert(addresses.end(), others.begin(), others.end());
  addresses.insert(addresses.end(), loopback.begin(), loopback.end());
  return addresses;
}

std::vector<uint32_t> LookUpAddresses(std::string_view name) {
  const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_DGRAM};
  addrinfo* first = nullptr;
  if (name.find('\0') != std::string_view::npos ||
      getaddrinfo(std::string(name).c_str(), nullptr, &hints, &first) != 0) {
    return {};
  }
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(first, freeaddrinfo);
  std::vector<uint32_t> addresses;
  for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
    const uint32_t address = AddressOf(entry->ai_addr);
    if (std::ranges::find(addresses, address) == addresses.end()) {
      addresses.push_back(address);
    }
  }
  return addresses;
}

std::string LookUpName(uint32_t address) {
  const sockaddr_in name{.sin_family = AF_INET, .sin_addr = {htonl(address)}};
  std::array<char, NI_MAXHOST> host{};
  const int error = getnameinfo(reinterpret_cast<const sockaddr*>(&name), sizeof name, host.data(),
                                host.size(), nullptr, 0, NI_NAMEREQD);
  return error == 0 ? host.data() : "";
}

std::string GetLocalHostName() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  return gethostname(name.data(), name.size() - 1) == 0 ? name.data() : "";
}

}  // namespace velafon
