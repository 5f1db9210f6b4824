#pragma once

#include <string>
#include <vector>

#include "platform/descriptor.h"

namespace velafon::test {

/// A second host with ports and addresses of its own: a network namespace, joined to the test's by
/// a veth pair. Start a program there with
/// `PeerSetup::host`, or make sockets there during a `Visit`.
class TestHost {
 public:
  /// While it lives the calling thread is on the host. Sockets and programs made meanwhile stay
  /// there. That goes for the message loop's tasks too: they are where the thread is when they run.
  class Visit {
   public:
    explicit Visit(const TestHost& host);
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;
    ~Visit();

   private:
    Descriptor home_;
  };

  /// How far the host's own routes lead.
  enum class Reach {
    /// Its default route leads to the test's host.
    kEverywhere,
    /// It reaches only its own network, as one behind a VPN or on a container bridge does.
    kOwnNetwork,
  };

  /// The two ends of the link, in one /24 network. Each further host needs another network.
  explicit TestHost(std::string localAddress = "192.0.2.1", std::string address = "192.0.2.2",
                    Reach reach = Reach::kEverywhere);
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;
  ~TestHost();

  const std::string& GetAddress() const { return address_; }
  /// The address under which it reaches the test's own host.
  const std::string& GetLocalAddress() const { return localAddress_; }
  /// The name of the link's interface, on both hosts.
  const std::string& GetInterface() const { return interface_; }

  /// Gives the test's end of the link one more address in its network. The kernel keeps sending
  /// from the first one.
  void AddLocalAddress(const std::string& address) const;

 private:
  std::string localAddress_;
  std::string address_;
  std::string interface_;
  Descriptor namespace_;
};

}  // namespace velafon::test
