#include "tests/support/ports.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host_addresses.h"
#include "platform/sound_worker.h"
#include "platform/text.h"

namespace velafon::test {
namespace {

// As the kernel's socket tables write them.
constexpr std::string_view kListening = "0A";
constexpr std::string_view kUnconnected = "07";

std::string ProcessFolder(pid_t process) {
  return process == 0 ? "/proc/thread-self" : "/proc/" + std::to_string(process);
}

bool TableHas(const std::string& path, uint16_t port, std::string_view wantedState) {
  std::ifstream table(path);
  for (std::string line; std::getline(table, line);) {
    std::string slot;
    std::string local;
    std::string remote;
    std::string state;
    std::istringstream(line) >> slot >> local >> remote >> state;
    if (state == wantedState && ParseNumber<uint16_t>(Split(local, ':').back(), 16) == port) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsTcpPortListening(uint16_t port, pid_t process) {
  return TableHas(ProcessFolder(process) + "/net/tcp", port, kListening);
}

bool IsUdpPortBound(uint16_t port, pid_t process) {
  return TableHas(ProcessFolder(process) + "/net/udp", port, kUnconnected);
}

void RaiseDescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

size_t CountOpenDescriptors(pid_t process) {
  // The kept list of the host's addresses holds its descriptor for good once it is first used, and
  // sound devices that are given back are closed a moment later.
  if (process == 0) {
    GetInterfaceAddresses();
    AwaitSoundWorker();
  }
  std::error_code error;
  const std::filesystem::directory_iterator entries(ProcessFolder(process) + "/fd", error);
  EXPECT_FALSE(error) << error.message();
  return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

}  // namespace velafon::test
