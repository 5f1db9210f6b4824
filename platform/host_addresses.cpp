#include "platform/host_addresses.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <deque>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/descriptor.h"
#include "platform/detached_thread.h"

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

std::vector<uint32_t> ReadInterfaceAddresses() {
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

/// The kernel's news of addresses, routes and links coming and going in one network namespace.
Descriptor SubscribeToChanges() {
  Descriptor news(socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
  const sockaddr_nl groups{.nl_family = AF_NETLINK,
                           .nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE};
  if (!news || bind(news.Get(), reinterpret_cast<const sockaddr*>(&groups), sizeof groups) != 0) {
    return {};
  }
  return news;
}

/// True when the kernel told of a change since the last call, or may have: a full queue drops
/// news. Takes all the news there is.
bool HasChanged(const Descriptor& news) {
  if (!news) {
    return true;
  }
  bool changed = false;
  std::array<char, 8192> message;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  while (true) {
    const ssize_t length = recv(news.Get(), message.data(), message.size(), MSG_DONTWAIT);
    if (length < 0 && errno == EAGAIN) {
      return changed;
    }
    if (length < 0 && errno != EINTR) {
      return true;  // ENOBUFS: news was lost.
    }
    changed = changed || length > 0;
  }
}

/// The list, read again only after the kernel told of a change, so that asking costs one system
/// call and a new interface is still seen at once. Each thread keeps its own, since a thread may
/// move into another network namespace.
struct KeptAddresses {
  std::vector<uint32_t> Get() {
    if (!news) {
      news = SubscribeToChanges();
      known = false;
    }
    // The news is taken before the list is read, so a change while it is read is seen next time.
    if (HasChanged(news) || !known) {
      addresses = ReadInterfaceAddresses();
      known = true;
    }
    return addresses;
  }

  Descriptor news;
  std::vector<uint32_t> addresses;
  bool known = false;
};

thread_local KeptAddresses kept;

/// Each look-up that waits for the name service holds a thread; a name server that never answers
/// must not make them pile up without end. Beyond the bound a look-up waits for a thread to come
/// free, and the thread then moves into the network namespace of the one that asked. The threads
/// own the list, so that it outlives the program's static objects while they run.
class LookUpThreads : public std::enable_shared_from_this<LookUpThreads> {
 public:
  using Sender = PostedAnswer<std::vector<uint32_t>>::Sender;

  static constexpr int kMaxThreads = 32;

  static LookUpThreads& Get() {
    static const std::shared_ptr<LookUpThreads> threads = std::make_shared<LookUpThreads>();
    return *threads;
  }

  void Add(std::string name, Sender send) {
    {
      const std::scoped_lock lock(mutex_);
      if (running_ == kMaxThreads) {
        waiting_.push_back({std::move(name), std::move(send),
                            Descriptor(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))});
        return;
      }
      ++running_;
    }
    const bool started = StartDetachedThread([self = shared_from_this(), name, send] {
      self->Run({name, send, {}});
    });
    if (!started) {
      {
        const std::scoped_lock lock(mutex_);
        --running_;
      }
      send({});
    }
  }

 private:
  struct LookUp {
    std::string name;
    Sender send;
    Descriptor network;  ///< Where it was asked, if not where the thread is.
  };

  void Run(LookUp lookUp) {
    while (true) {
      if (lookUp.network) {
        // Asked on a test's second host. The phone has one namespace, where this is refused for
        // want of the right, and not needed.
        setns(lookUp.network.Get(), CLONE_NEWNET);
      }
      lookUp.send(LookUpAddresses(lookUp.name));
      const std::scoped_lock lock(mutex_);
      if (waiting_.empty()) {
        --running_;
        return;
      }
      lookUp = std::move(waiting_.front());
      waiting_.pop_front();
    }
  }

  std::mutex mutex_;
  int running_ = 0;
  std::deque<LookUp> waiting_;  ///< Only while every thread is busy.
};

}  // namespace

std::vector<uint32_t> GetInterfaceAddresses() {
  return kept.Get();
}

void ForgetInterfaceAddresses() {
  kept = {};
}

AddressLookUp::AddressLookUp(std::string name, Done done) : answer_(std::move(done)) {
  LookUpThreads::Get().Add(std::move(name), answer_.GetSender());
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
