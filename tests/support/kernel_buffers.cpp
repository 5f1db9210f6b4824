/*
 * Overwrites the kernel's TCP buffer settings while an object lives, then writes back the lines
 * saved.
 */
#include "tests/support/kernel_buffers.h"

#include <sys/socket.h>

#include <fstream>

#include <gtest/gtest.h>

namespace velafon::test {

NarrowKernelBuffers::NarrowKernelBuffers() {
  for (size_t i = 0; i < std::size(kPaths); ++i) {
    std::getline(std::ifstream(kPaths[i]), saved_[i]);
    // The least, default and greatest size in octets.
    EXPECT_TRUE(std::ofstream(kPaths[i]) << "4096 16384 16384") << kPaths[i];
  }
}

NarrowKernelBuffers::~NarrowKernelBuffers() {
  for (size_t i = 0; i < std::size(kPaths); ++i) {
    std::ofstream(kPaths[i]) << saved_[i];
  }
}

void NarrowReceiveWindow(Socket& connection) {
  // The kernel raises so small a value to its own minimum.
  constexpr int kLeast = 1;
  EXPECT_EQ(setsockopt(connection.GetDescriptor(), SOL_SOCKET, SO_RCVBUF, &kLeast, sizeof(kLeast)),
            0);
}

}  // namespace velafon::test
