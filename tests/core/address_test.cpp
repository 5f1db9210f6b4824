/*
 * Exercises reading, printing, looking up and choosing addresses against the real kernel. The pure
 * parsing tests need nothing around them, while the others start a name server, mount over
 * /etc/hosts or build a veth pair with the ip tool, which takes the privilege to change mounts and
 * links. Both link tests use the names va and vb, so each deletes va at its end; a veth's peer
 * goes with it, and the next test can add the pair again.
 */
#include <sys/mount.h>

#include <cstdlib>
#include <fstream>

#include <gmock/gmock.h>

#include "core/colon_text.h"
#include "core/host_address_port.h"
#include "core/host_name.h"
#include "core/local_address.h"
#include "core/options.h"
#include "tests/support/core_services.h"
#include "tests/support/name_server.h"
#include "tests/support/sandbox.h"

namespace velafon {
namespace {

using testing::ElementsAre;

TEST(Address, StrictAndLenientReadersAgreeOnRanges) {
  struct Case {
    const char* text;
    bool strict;
    bool lenient;
  };
  // Leading zeros are read as decimal by both readers. Only the lenient one puts up with text
  // before or after the quad, and neither takes an octet above 255, a missing octet or a sign.
  const Case cases[] = {
      {"1.2.3.4", true, true},   {"001.002.003.0004", true, true}, {"1.2.3.4x", false, true},
      {"1.2.3.4.", false, true}, {" 1.2.3.4", false, true},        {"1.2.3.300", false, false},
      {"1.2.3", false, false},   {"1.2.-3.4", false, false},       {"1..2.3", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDottedQuad(c.text) == 0x01020304U, c.strict) << c.text;
    // Starts out as neither the result nor zero, so a failed Parse is seen to clear both address
    // and port instead of leaving 9 behind.
    IPAddressPort address{9, 9};
    EXPECT_EQ(address.Parse(c.text, 5), c.lenient) << c.text;
    EXPECT_EQ(address.ToShortTextWithPort(), c.lenient ? "1.2.3.4:5" : "0.0.0.0:0") << c.text;
  }
}

TEST(Address, HostNames) {
  for (const char* name : {"host-1.example", "my_host", "a."}) {
    EXPECT_TRUE(IsValidHostName(name)) << name;
  }
  // A name may not begin with a digit or a dot, have an empty label in the middle or hold a letter
  // outside ASCII; the one trailing dot of "a." above is allowed.
  for (const char* name : {"", "1a", ".a", "a..b", "a b", "é"}) {
    EXPECT_FALSE(IsValidHostName(name)) << name;
  }
  HostAddressPort host("localhost", 1720);
  EXPECT_EQ(host.ToText(), "localhost : 1720");
  // Look-up results are in host byte order, as INADDR_LOOPBACK is, and take on the port the host
  // was given.
  host.TakeLookUp({INADDR_LOOPBACK});
  EXPECT_EQ(host.ToText(), "localhost : 1720 (127.0.0.1 : 1720)");
}

// A look-up would hold up the thread that asks, which is the window's.
TEST(Address, AHostNameIsNeverLookedUpWhileItsAddressIsAskedFor) {
  test::NameServer names;
  HostAddressPort host("peer.example", 1720);
  EXPECT_EQ(host.GetAddress(), IPAddressPort{});
  EXPECT_TRUE(host.NeedsLookUp());
  // The count is read after GetAddress and NeedsLookUp, so neither may send a query; the address
  // stays empty until TakeLookUp hands over a result.
  EXPECT_EQ(names.CountQueries(), 0U);
  host.TakeLookUp({0xC0000207});
  EXPECT_EQ(host.GetAddress(), (IPAddressPort{0xC0000207, 1720}));
}

TEST(Address, LongNamesAreLookedUp) {
  // Three labels of 60 characters, their dots and "example" make 190 characters, within the DNS
  // limits of 63 for a label and 253 for a name.
  const std::string name =
      std::string(60, 'a') + '.' + std::string(60, 'b') + '.' + std::string(60, 'c') + ".example";
  const std::filesystem::path hosts = test::ScratchPath("hosts");
  // The unnamed stream closes at the end of this statement, so the line is in the file before it
  // is mounted and read.
  std::ofstream(hosts) << "127.0.0.9 " << name << '\n';
  ASSERT_EQ(mount(hosts.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr), 0);
  // Declared after the ASSERT, so it unmounts only what was mounted, and does so however the test
  // ends.
  struct Unmount {
    ~Unmount() { umount("/etc/hosts"); }
  } const unmount;
  EXPECT_TRUE(IsValidHostName(name));
  EXPECT_EQ(ResolveHostName(name), 0x7F000009U);
}

TEST(Address, ColonLists) {
  // Empty parts in the middle and at the end are kept, but a colon at the very start makes the
  // whole list empty.
  EXPECT_THAT(SplitColonList("a::b:"), ElementsAre("a", "", "b", ""));
  EXPECT_THAT(SplitColonList(":a"), ElementsAre());
  EXPECT_EQ(SplitScheme("sip"), std::nullopt);
}

TEST(Address, TheRouteToThePeerNamesTheAddressAndLoopbackStaysOnLoopback) {
  test::ResetOptions();
  // Both links are brought up before the default route is added, since the kernel refuses a route
  // through a link that is down.
  ASSERT_EQ(
      std::system("ip link add va type veth peer name vb && ip addr add 192.168.1.20/24 dev va &&"
                  "ip addr add 172.16.0.5/24 dev vb && ip link set va up && ip link set vb up &&"
                  "ip route add default dev vb"),
      0);
  // The address on the default route's link comes first, though it was added second, and loopback
  // comes last.
  EXPECT_THAT(GetLocalAddressTexts(), ElementsAre("172.16.0.5", "192.168.1.20", "127.0.0.1"));
  const auto localFor = [](const char* peer) {
    return GetLocalTransportAddressFor({ResolveAddress(peer), 0}).ToText();
  };
  // The kernel's route decides, not the likeness of the addresses.
  EXPECT_EQ(localFor("192.168.1.77"), "192.168.1.20");
  EXPECT_EQ(localFor("192.168.2.9"), "172.16.0.5");
  EXPECT_EQ(localFor("127.0.0.2"), "127.0.0.1");
  EXPECT_EQ(localFor("100.64.0.1"), "172.16.0.5");
  EXPECT_EQ(localFor("192.168.1.20"), "192.168.1.20");
  // A connection's own local end is what its peer reached, whatever the route says now.
  const auto localOn = [](const char* end, const char* peer) {
    return GetLocalTransportAddressOn({ResolveAddress(end), 5060}, {ResolveAddress(peer), 0})
        .ToText();
  };
  EXPECT_EQ(localOn("192.168.1.20", "100.64.0.1"), "192.168.1.20");
  EXPECT_EQ(localOn("0.0.0.0", "192.168.1.77"), "192.168.1.20") << "no connection yet";
  ASSERT_EQ(std::system("ip route delete default"), 0);
  EXPECT_EQ(localFor("100.64.0.1"), GetLocalAddressTexts().front()) << "without a route";

  // With the flag on but no address chosen yet, the first listed address is still the answer. Once
  // HostAddress is set it overrides both the loopback rule and a connection's own end.
  GetOptions().UseSelectedHostAddress = true;
  EXPECT_EQ(GetLocalTransportAddress().ToText(), "172.16.0.5");
  GetOptions().HostAddress.Parse("192.168.1.20", 0);
  EXPECT_EQ(localFor("127.0.0.2"), "192.168.1.20");
  EXPECT_EQ(localOn("172.16.0.5", "100.64.0.1"), "192.168.1.20");
  EXPECT_EQ(std::system("ip link delete va"), 0);

  GetOptions().UseSelectedHostAddress = false;
  EXPECT_EQ(localFor("100.64.0.1"), "127.0.0.1") << "nothing can leave the host";
  EXPECT_EQ(localFor("127.0.0.2"), "127.0.0.1");
}

TEST(Address, TheKeptListFollowsEachChangeAtOnce) {
  ASSERT_EQ(std::system("ip link add va type veth peer name vb && ip link set va up &&"
                        "ip link set vb up && ip addr add 192.168.1.20/24 dev va"),
            0);
  EXPECT_THAT(GetLocalAddressTexts(), ElementsAre("192.168.1.20", "127.0.0.1"));
  const struct {
    const char* change;
    std::vector<std::string> addresses;
  } kChanges[] = {
      {"ip route add default dev va && ip addr add 172.16.0.5/24 dev vb",
       {"192.168.1.20", "172.16.0.5", "127.0.0.1"}},
      {"ip route replace default dev vb", {"172.16.0.5", "192.168.1.20", "127.0.0.1"}},
      {"ip link set va down", {"172.16.0.5", "127.0.0.1"}},
      {"ip addr del 172.16.0.5/24 dev vb", {"127.0.0.1"}},
      {"ip link set va up", {"192.168.1.20", "127.0.0.1"}},
  };
  for (const auto& [change, addresses] : kChanges) {
    ASSERT_EQ(std::system(change), 0);
    EXPECT_EQ(GetLocalAddressTexts(), addresses) << change;
    // The second call must give the same list when nothing has changed in between.
    EXPECT_EQ(GetLocalAddressTexts(), addresses) << "Asked again after " << change;
  }
  EXPECT_EQ(std::system("ip link delete va"), 0);
}

}  // namespace
}  // namespace velafon
