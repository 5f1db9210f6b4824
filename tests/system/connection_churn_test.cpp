// Peers that connect, say a little and close, again and again, on both TCP ports of the real
// program: callers are still heard, and the log tells of the churn, not of each connection.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "asn1/codec/tpkt.h"
#include "core/connection_log_bound.h"
#include "core/format.h"
#include "h323/q931/message.h"
#include "h323/q931/message_type.h"
#include "platform/socket.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/sip/support/scripted_sip_peer.h"
#include "tests/support/ports.h"
#include "tests/support/wait.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

constexpr uint16_t kH323Port = 1720;
constexpr uint16_t kSIPPort = 5060;

/// Whether a caller that connects to `port` anew and sends `request` is answered.
bool IsAnswered(uint16_t port, std::string_view request) {
  Socket caller;
  caller.Open(SocketType::kStream);
  caller.Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, port}));
  pollfd entry{caller.GetDescriptor(), POLLOUT, 0};
  if (poll(&entry, 1, kPatienceMs) != 1 || caller.TakeError() != 0 ||
      caller.Send(AsBytes(request)).size != request.size()) {
    return false;
  }
  entry = {caller.GetDescriptor(), POLLIN, 0};
  std::array<uint8_t, 16> start;
  return poll(&entry, 1, kPatienceMs) == 1 && caller.Receive(start).size > 0;
}

/// `count` peers on `port`, each making `rounds` connections that say `said` and close.
class Churn {
 public:
  Churn(uint16_t port, std::string said, size_t count, size_t rounds) : said_(std::move(said)) {
    for (size_t i = 0; i < count; ++i) {
      threads_.emplace_back([this, port, rounds] { Run(port, rounds); });
    }
  }
  ~Churn() { Join(); }

  size_t Join() {
    for (std::thread& thread : threads_) {
      if (thread.joinable()) {
        thread.join();
      }
    }
    return made_;
  }

 private:
  void Run(uint16_t port, size_t rounds) {
    const sockaddr_in address = IPAddressPortToSockaddr({INADDR_LOOPBACK, port});
    for (size_t round = 0; round < rounds; ++round) {
      const int peer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        send(peer, said_.data(), said_.size(), MSG_NOSIGNAL);
        ++made_;
      }
      close(peer);
    }
  }

  std::string said_;
  std::atomic<size_t> made_ = 0;
  std::vector<std::thread> threads_;
};

TEST(ConnectionChurn, CallersAreHeardAndTheLogTellsOfTheChurnNotOfEachConnection) {
  constexpr size_t kPeers = 64;
  constexpr size_t kRounds = 25;
  RaiseDescriptorLimit();
  PhoneProgram phone;
  phone.Start();
  std::string statusEnquiries;
  std::string options;
  for (size_t i = 0; i < 10; ++i) {
    statusEnquiries += AsText(*MakeTpktFrame(Q931Message(kQ931StatusEnquiry, 1).Encode()));
    options += PeerRequest("OPTIONS", static_cast<int>(i + 1))
                   .Replacing("/UDP", "/TCP")
                   .With("Call-ID", Format("churn-%zu", i))
                   .text;
  }
  const std::string setup(AsText(*MakeTpktFrame(Recorded("fast.01.SETUP").octets)));
  const std::string callerOptions =
      PeerRequest("OPTIONS").Replacing("/UDP", "/TCP").With("Call-ID", "caller").text;
  const std::string callerInvite =
      PeerRequest("INVITE").Replacing("/UDP", "/TCP").With("Call-ID", "calling").text;
  size_t connections = 0;
  {
    Churn h323(kH323Port, statusEnquiries, kPeers, kRounds);
    Churn sip(kSIPPort, options, kPeers, kRounds);
    EXPECT_TRUE(IsAnswered(kH323Port, setup)) << "a caller's SETUP during the churn";
    EXPECT_TRUE(IsAnswered(kSIPPort, callerOptions)) << "a caller's OPTIONS during the churn";
    EXPECT_TRUE(IsAnswered(kSIPPort, callerInvite)) << "a caller's INVITE during the churn";
    connections = h323.Join() + sip.Join();
  }
  EXPECT_EQ(connections, 2 * kPeers * kRounds) << "every peer is let in in the end";
  for (const uint16_t port : {kH323Port, kSIPPort}) {
    ASSERT_TRUE(phone.Logs(Format("connections a second to port %u", port)));
    EXPECT_TRUE(phone.Logs(Format("Connections to port %u come fewer again", port)));
  }
  const std::string log = phone.GetLog();
  // A slow phone, as under a sanitizer, may see the churn ease and begin again; each time, the
  // connections of the second before it began are logged, and the callers'.
  const size_t begun = CountOf(log, "connections a second to port");
  const size_t kMostLogged = begun * ConnectionLogBound::kLoggedPerSecond + 2;
  EXPECT_LT(kMostLogged, connections / 10) << "the churn began " << begun << " times";
  for (const std::string_view line :
       {"SIP TCP Server connection arrived", "Connection closed by the peer",
        "Call Signalling channel closed", "Call terminated unexpectedly"}) {
    EXPECT_LE(CountOf(log, line), kMostLogged) << line;
  }
  // A call is logged, though its connection came in the churn.
  EXPECT_THAT(log, testing::HasSubstr("Incoming call from")) << "the H.323 caller's";
  EXPECT_THAT(log, testing::HasSubstr("CEntityTransactionServerINVITE::OnNull_Request"))
      << "the SIP caller's";
  // Nor do their messages write to the log: its lines as a whole are those of the connections
  // logged, each with its ten messages, whose traces and transactions take a dozen lines or so
  // each, and those of the phone's start and of the callers.
  constexpr size_t kMostLinesPerConnection = 10 * 20;
  EXPECT_LT(CountOf(log, "\n"), (kMostLogged + 10) * kMostLinesPerConnection)
      << "lines in the log, of " << connections << " connections";
}

}  // namespace
}  // namespace velafon::test
