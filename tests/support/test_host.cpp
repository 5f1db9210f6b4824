/*
 * Gives a test a second network host by making a network namespace and joining it to the test's
 * own with a veth pair. The constructor builds the link from the test's side, sets up the far end
 * from inside the new namespace, then waits for both ends to come into service. A namespace is
 * entered per thread, so a Visit must end on the thread that began it.
 */
#include "tests/support/test_host.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/format.h"
#include "platform/host_addresses.h"
#include "tests/support/peer_program.h"

namespace velafon::test {
namespace {

// The path names the calling thread's namespace, not the process's, and the open descriptor keeps
// that namespace alive.
Descriptor CurrentNamespace() {
  return Descriptor(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
}

void Enter(const Descriptor& network) {
  EXPECT_EQ(setns(network.Get(), CLONE_NEWNET), 0) << "Cannot change the network namespace";
  ForgetInterfaceAddresses();
}

Descriptor MakeNamespace() {
  const Descriptor home = CurrentNamespace();
  // This moves the calling thread into the new namespace, so home has to be opened before it.
  EXPECT_EQ(unshare(CLONE_NEWNET), 0) << "Cannot make a network namespace";
  Descriptor made = CurrentNamespace();
  Enter(home);
  return made;
}

std::string NewInterfaceName() {
  static int count = 0;
  return Format("link%d", ++count);
}

void Configure(std::string commands, const TestHost* host = nullptr) {
  OutputOf({"ip", "-batch", "-"}, {.input = std::move(commands), .host = host});
}

// The kernel puts a link into service a moment after both its ends were set up.
bool IsInService(const std::string& interface, const TestHost* host) {
  return OutputOf({"ip", "link", "show", interface}, {.host = host}).find("state UP") !=
         std::string::npos;
}

}  // namespace

TestHost::Visit::Visit(const TestHost& host) : home_(CurrentNamespace()) {
  Enter(host.namespace_);
}

TestHost::Visit::~Visit() {
  Enter(home_);
}

TestHost::TestHost(std::string localAddress, std::string address, Reach reach)
    : localAddress_(std::move(localAddress)),
      address_(std::move(address)),
      interface_(NewInterfaceName()),
      namespace_(MakeNamespace()) {
  const auto bringUp = [this](const std::string& ownAddress) {
    return Format("address add %s/24 dev %s\nlink set %s up\n", ownAddress, interface_, interface_);
  };
  // Both ends can share a name because they lie in different namespaces. The descriptor closes on
  // exec, so ip reaches it through this process's entry in /proc.
  Configure(Format("link add name %s type veth peer name %s netns /proc/%d/fd/%d\n", interface_,
                   interface_, getpid(), namespace_.Get()) +
            bringUp(localAddress_));
  const std::string route =
      reach == Reach::kEverywhere ? "route add default via " + localAddress_ + '\n' : "";
  Configure("link set lo up\n" + bringUp(address_) + route, this);
  // A failure already recorded ends the wait early.
  EXPECT_TRUE(WaitUntil([this] {
    return testing::Test::HasFailure() ||
           (IsInService(interface_, nullptr) && IsInService(interface_, this));
  }));
}

void TestHost::AddLocalAddress(const std::string& address) const {
  Configure(Format("address add %s/24 dev %s\n", address, interface_));
}

TestHost::~TestHost() {
  // The kernel would remove the link only some time after the last socket on the host is closed.
  Configure("link delete " + interface_ + '\n', this);
}

}  // namespace velafon::test
