// What the real program's log file says of a flood once it has eased: the count comes though
// nothing follows the flood, and at the latest when the phone ends.

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "asn1/codec/tpkt.h"
#include "core/format.h"
#include "h323/q931/message_type.h"
#include "platform/socket.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/sip/support/scripted_sip_peer.h"
#include "tests/support/patience.h"
#include "tests/support/wait.h"
#include "tests/system/support/phone_program.h"

namespace velafon::test {
namespace {

constexpr uint16_t kPeerPort = 5070;
const sockaddr_in kPhoneSIP = IPAddressPortToSockaddr({INADDR_LOOPBACK, 5060});
const sockaddr_in kPhoneH323 = IPAddressPortToSockaddr({INADDR_LOOPBACK, 1720});

constexpr std::string_view kLinesLeftOut = "log lines a second; lines are left out";
constexpr std::string_view kLinesCounted = "Log lines come fewer again;";

/// The SIP peer at 127.0.0.1:5070 that the requests of PeerRequest name.
class SIPPeer {
 public:
  SIPPeer() {
    EXPECT_EQ(socket_.Open(SocketType::kDatagram), 0);
    EXPECT_EQ(socket_.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, kPeerPort})), 0);
  }

  void Send(const SIPText& request) { socket_.SendTo(AsBytes(request.text), kPhoneSIP); }

  /// Waits for a response of that kind, such as "180", to the request with that Call-ID.
  bool Awaits(std::string_view kind, std::string_view callId) {
    std::array<uint8_t, 8192> buffer{};
    pollfd entry{socket_.GetDescriptor(), POLLIN, 0};
    while (poll(&entry, 1, kPatienceMs) == 1) {
      sockaddr_in from{};
      const TransferResult got = socket_.ReceiveFrom(buffer, from);
      SIPText response;
      response.text = AsText(ByteView(buffer).first(got.size));
      if (got.error == 0 && response.Kind() == kind && response.Header("Call-ID") == callId) {
        return true;
      }
    }
    return false;
  }

 private:
  Socket socket_;
};

SIPText Invite(size_t number) {
  return PeerRequest("INVITE", static_cast<int>(number) + 1)
      .With("Call-ID", Format("call-%zu", number));
}

/// Sends a caller's SETUP on a new connection: whether the phone answers with RELEASE COMPLETE.
bool IsRefusedOverH323() {
  Socket caller;
  caller.Open(SocketType::kStream);
  caller.Connect(kPhoneH323);
  pollfd entry{caller.GetDescriptor(), POLLOUT, 0};
  const Bytes setup = *MakeTpktFrame(Recorded("fast.01.SETUP").octets);
  if (poll(&entry, 1, kPatienceMs) != 1 || caller.TakeError() != 0 ||
      caller.Send(setup).size != setup.size()) {
    return false;
  }
  // TPKT, protocol discriminator, call reference length and value, message type.
  std::array<uint8_t, 512> answer{};
  entry = {caller.GetDescriptor(), POLLIN, 0};
  TransferResult got;
  if (poll(&entry, 1, kPatienceMs) == 1) {
    got = caller.Receive(answer);
  }
  const size_t typeAt = 6 + size_t{answer[5]};
  return got.size > typeAt && answer[typeAt] == kQ931ReleaseComplete;
}

// Bursts of OPTIONS, each far more than the log's limit of lines a second, until the phone says
// that it leaves lines out: however fast or slow the phone reads them, a flood begins.
void FloodWithOptions(SIPPeer& peer, const PhoneProgram& phone) {
  constexpr int kBursts = 20;
  constexpr int kBurst = 1000;
  int sent = 0;
  for (int burst = 0; burst < kBursts && phone.GetLog().find(kLinesLeftOut) == std::string::npos;
       ++burst) {
    for (const int end = sent + kBurst; sent < end; ++sent) {
      peer.Send(PeerRequest("OPTIONS", sent + 1).With("Call-ID", Format("flood-%d", sent)));
    }
  }
  ASSERT_TRUE(phone.Logs(kLinesLeftOut));
}

TEST(FloodLog, AFloodOfLinesIsCountedThoughThePhoneFallsQuietAfterIt) {
  // Once the flood is read, the first line that the phone writes of its own accord is the end of
  // one of its transactions, many seconds after its request.
  constexpr std::string_view kTransactionEnded = "OnComplete_TimerJ";
  SIPPeer peer;
  PhoneProgram phone;
  phone.Start();
  ASSERT_NO_FATAL_FAILURE(FloodWithOptions(peer, phone));
  // The log as it stands when the last flood's count first shows. Where a slow phone saw a flood
  // ease while it still read the requests, their lines follow its count, and a later flood may
  // begin: the count of that one is due.
  std::string log;
  size_t flood = 0;
  size_t counted = std::string::npos;
  std::ignore = WaitWhileMoving(
      [&] {
        log = phone.GetLog();
        flood = log.rfind(kLinesLeftOut);
        counted = log.find(kLinesCounted, flood);
        return counted != std::string::npos;
      },
      [&] { return log.size(); });
  ASSERT_NE(counted, std::string::npos)
      << "the phone fell quiet within a flood and never counted it:\n"
      << log.substr(log.size() - std::min<size_t>(log.size(), 500));
  // Had the count waited for a line, it would have come with the first transaction's end.
  EXPECT_EQ(log.find(kTransactionEnded, flood), std::string::npos)
      << "the count waited for a line to follow the flood:\n"
      << log.substr(log.rfind('\n', counted) + 1, 500);
}

TEST(FloodLog, AFloodOfLinesIsCountedWhenThePhoneEndsWithinIt) {
  SIPPeer peer;
  PhoneProgram phone;
  phone.Start();
  ASSERT_NO_FATAL_FAILURE(FloodWithOptions(peer, phone));
  EXPECT_EQ(phone.Process().Stop(), 0);
  const std::string log = phone.GetLog();
  const size_t counted = log.rfind(kLinesCounted);
  ASSERT_NE(counted, std::string::npos) << "the log ends in the flood:\n"
                                        << log.substr(log.size() - 500);
  EXPECT_GT(counted, log.rfind(kLinesLeftOut));
}

// A churn of connections that the phone ends in, before it could see the churn ease.
TEST(FloodLog, AChurnOfConnectionsIsCountedWhenThePhoneEndsWithinIt) {
  PhoneProgram phone;
  phone.Start();
  for (int i = 0; i < 200; ++i) {
    Socket peer;
    peer.Open(SocketType::kStream);
    peer.Connect(kPhoneSIP);
    pollfd entry{peer.GetDescriptor(), POLLOUT, 0};
    poll(&entry, 1, kPatienceMs);
  }
  ASSERT_TRUE(phone.Logs("connections a second to port 5060"));
  EXPECT_EQ(phone.Process().Stop(), 0);
  EXPECT_THAT(phone.GetLog(), testing::HasSubstr("Connections to port 5060 come fewer again"));
}

// While the phone has all the calls it takes, callers of both protocols hear it is busy; each
// protocol logs the first and counts them once the phone has room again, though no caller comes
// then, or when the phone ends.
TEST(FloodLog, CallersRefusedWhileThePhoneIsFullAreCountedOnceItHasRoomOrEnds) {
  constexpr size_t kMaxCalls = 16;
  constexpr std::string_view kRefused =
      "Incoming call refused: the phone has all the calls it takes.";
  const auto counted = [](size_t refused) {
    return Format(
        "Incoming calls taken again; %zu were refused while the phone had all the calls "
        "it takes.",
        refused);
  };
  SIPPeer peer;
  PhoneProgram phone;
  phone.Start();
  size_t calls = 0;
  for (; calls < kMaxCalls; ++calls) {
    peer.Send(Invite(calls));
    ASSERT_TRUE(peer.Awaits("180", Format("call-%zu", calls))) << calls;
  }
  for (size_t refused = 0; refused < 3; ++refused, ++calls) {
    peer.Send(Invite(calls));
    EXPECT_TRUE(peer.Awaits("486", Format("call-%zu", calls)));
  }
  for (int refused = 0; refused < 2; ++refused) {
    EXPECT_TRUE(IsRefusedOverH323());
  }
  EXPECT_TRUE(phone.Logs(kRefused));

  peer.Send(PeerRequest("CANCEL").With("Call-ID", "call-0"));
  EXPECT_TRUE(peer.Awaits("487", "call-0"));
  EXPECT_TRUE(phone.Logs(counted(3))) << "SIP's";
  EXPECT_TRUE(phone.Logs(counted(2))) << "H.323's";

  // Full again, then the phone ends.
  peer.Send(Invite(calls));
  EXPECT_TRUE(peer.Awaits("180", Format("call-%zu", calls++)));
  peer.Send(Invite(calls));
  EXPECT_TRUE(peer.Awaits("486", Format("call-%zu", calls++)));
  EXPECT_TRUE(IsRefusedOverH323());
  EXPECT_EQ(phone.Process().Stop(), 0);
  const std::string log = phone.GetLog();
  EXPECT_EQ(CountOf(log, kRefused), 4U) << "the first of each spell, for each protocol";
  EXPECT_EQ(CountOf(log, counted(1)), 2U) << "for each protocol";
}

}  // namespace
}  // namespace velafon::test
