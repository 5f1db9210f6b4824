#pragma once

// The kernel's buffers of the test's TCP connections.

#include <string>

#include "platform/socket.h"

namespace velafon::test {

/// While one lives, the kernel of the test's network namespace gives the TCP connections opened
/// meanwhile small buffers, so that a flood that is never read meets the phone's own bounds after
/// a few kilobytes in the kernel rather than megabytes.
class NarrowKernelBuffers {
 public:
  NarrowKernelBuffers();
  NarrowKernelBuffers(const NarrowKernelBuffers&) = delete;
  NarrowKernelBuffers& operator=(const NarrowKernelBuffers&) = delete;
  ~NarrowKernelBuffers();

 private:
  static constexpr const char* kPaths[] = {"/proc/sys/net/ipv4/tcp_rmem",
                                           "/proc/sys/net/ipv4/tcp_wmem"};
  std::string saved_[std::size(kPaths)];
};

/// Makes the window that the peer of `connection` is given as small as the kernel allows.
void NarrowReceiveWindow(Socket& connection);

}  // namespace velafon::test
