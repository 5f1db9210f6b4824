#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace velafon::test {

/// Whether the port is in use on the host of `process`; by default on that of the calling thread.
/// They ask the kernel, so a server sees no probe.
bool IsTcpPortListening(uint16_t port, pid_t process = 0);
bool IsUdpPortBound(uint16_t port, pid_t process = 0);

/// How many descriptors `process` has open; by default this one. For finding leaks.
size_t CountOpenDescriptors(pid_t process = 0);
/// Lets this process open as many descriptors as the system allows it, for a flood of connections.
void RaiseDescriptorLimit();

}  // namespace velafon::test
