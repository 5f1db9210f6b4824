#pragma once

// The name service and the host's own interfaces. Addresses are IPv4, in host byte order.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posted_answer.h"

namespace velafon {

/// The addresses of the interfaces that are up: that of the default route first, loopback last.
/// The list is kept, and read again once the kernel reports a change of address, route or link.
std::vector<uint32_t> GetInterfaceAddresses();
/// For a thread that has moved into another network namespace.
void ForgetInterfaceAddresses();

/// Looks a name up on a thread of its own, in the caller's network namespace, and gives the
/// addresses to the current message loop; none when the name service gives up, or when the system
/// gives no thread. While a bounded number of threads wait for the name service, further look-ups
/// wait for one of them to come free. The answer is dropped when the look-up is destroyed first,
/// and the thread then ends by itself.
class AddressLookUp {
 public:
  using Done = std::function<void(std::vector<uint32_t> addresses)>;

  AddressLookUp(std::string name, Done done);

 private:
  PostedAnswer<std::vector<uint32_t>> answer_;
};

/// These two block until the name service answers. Both give nothing on failure.
std::vector<uint32_t> LookUpAddresses(std::string_view name);
std::string LookUpName(uint32_t address);

std::string GetLocalHostName();

}  // namespace velafon
