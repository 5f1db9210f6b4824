#include <poll.h>

#include <algorithm>
#include <iostream>
#include <random>

#include "app/main_window/control_ids.h"
#include "callcontrol/protocol_phone.h"
#include "core/format.h"
#include "core/host_name.h"
#include "h323/q931/cause.h"
#include "h323/q931/elements.h"
#include "h323/q931/message_type.h"
#include "h323/transport_address.h"
#include "platform/socket.h"
#include "platform/text.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/endurance/endurance.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/sip/support/sipp.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"

namespace velafon::test {
namespace {

/// The program is in a call with an echo, and rings for others.
struct HostileNetwork : Endurance {
  void SetUp() override {
    answersByItself = false;
    Start();
    room.Speak(kVoice);
    Dial(echo.GetURL());
    ASSERT_TRUE(room.Hears(kVoice));
    descriptors = CountOpenDescriptors(Program());
  }

  void ExpectUnharmed() {
    EXPECT_TRUE(room.Hears(kVoice));
    const double load = MeasureLoad(Program(), std::chrono::seconds(2));
    std::cout << Format("%.1f%% of a core, %.1f MB\n", load, GetAnonymousMegabytes(Program()));
    EXPECT_LT(load, 25);
  }

  void ExpectRecovery() {
    EXPECT_TRUE(Await([this] { return CountOpenDescriptors(Program()) <= descriptors; }));
    EXPECT_TRUE(program.DoesNotShow({.text = "OK"}));
    ExpectUnharmed();
    program.Click({.id = IDC_HANGUP});
    EXPECT_TRUE(echo.Succeeds());
    ExpectCallsOfBothKindsBothWays();
  }

  /// `kind` is "-t" or "-u".
  std::vector<uint32_t> ListeningPorts(const char* kind) {
    std::vector<uint32_t> ports;
    const std::string table = OutputOf({"ss", "-Hln4", kind}, {.host = &host});
    for (const std::string_view line : Split(Trim(table), '\n')) {
      std::string_view rest = line.substr(line.find(':') + 1);
      ports.push_back(*ConsumeNumber<uint32_t>(rest));
    }
    return ports;
  }

  sockaddr_in At(uint32_t port) const {
    return IPAddressPortToSockaddr({ResolveAddress(host.GetAddress()), port});
  }

  Socket Connect(uint32_t port) const {
    Socket socket;
    EXPECT_EQ(socket.Open(SocketType::kStream), 0);
    socket.Connect(At(port));
    pollfd entry{socket.GetDescriptor(), POLLOUT};
    EXPECT_TRUE(poll(&entry, 1, kPatienceMs) == 1 && socket.TakeError() == 0) << port;
    return socket;
  }

  Sipp echo{SippScenario().Answer().ExpectBye(), {.address = "192.0.2.1"}};
  size_t descriptors = 0;
};

TEST_F(HostileNetwork, GarbageOnEveryPort) {
  std::mt19937 random(1);
  const auto garbage = [&random] {
    // Some of it gets past the framing.
    const char* const starts[] = {"", "030000ff0802", "494e56495445207369703a", "01000014"};
    Bytes octets = *FromHex(starts[random() % std::size(starts)]);
    std::generate_n(std::back_inserter(octets), random() % 1400, std::ref(random));
    return octets;
  };
  Socket sender;
  sender.Open(SocketType::kDatagram);
  for (const uint32_t port : ListeningPorts("-u")) {
    for (int i = 0; i < 20000; ++i) {
      sender.SendTo(garbage(), At(port));
    }
  }
  for (const uint32_t port : ListeningPorts("-t")) {
    for (int i = 0; i < 300; ++i) {
      Connect(port).Send(garbage());
    }
  }
  ExpectRecovery();
}

TEST_F(HostileNetwork, TwoThousandIdleConnections) {
  RaiseDescriptorLimit();
  std::vector<Socket> connections;
  for (const uint32_t port : ListeningPorts("-t")) {
    for (int i = 0; i < 1000; ++i) {
      connections.push_back(Connect(port));
    }
  }
  EXPECT_EQ(connections.size(), 2000);
  ExpectUnharmed();
  connections.clear();
  ExpectRecovery();
}

// 300 callers at once, each with a new Call-ID: some ring, and the phone's limit of calls has the
// others hear that it is busy, so that the flood costs little memory.
TEST_F(HostileNetwork, BurstOfInvites) {
  // On a busy machine a burst overflows the phone's receive buffer, as it would any receiver's,
  // so the callers retransmit their requests, as RFC 3261 has them do over UDP.
  constexpr std::string_view kSend = "<send>";
  constexpr std::string_view kRetransmitted = "<send retrans=\"500\">";
  constexpr uint32_t kCallers = 300;
  constexpr double kMostMegabytes = 20;
  const double before = GetAnonymousMegabytes(Program());
  Sipp callers(
      SippScenario()
          .Invite()
          .Edit(kSend, kRetransmitted)
          .Allow("100")
          .AllowAndJump("486", "refused")
          .Expect("180")
          .Pause(10000)
          .Cancel()
          .Edit(kSend, kRetransmitted)
          .Expect("200")
          .Expect("487")
          .Label("refused")
          .AckFailure(),
      {.address = "192.0.2.1", .port = 5072, .target = "192.0.2.2:5060", .calls = kCallers});
  ASSERT_TRUE(program.Shows({.window = "Velafon - Incoming Call"}));
  EXPECT_TRUE(room.Hears(kVoice));
  const double ringing = GetAnonymousMegabytes(Program());
  EXPECT_TRUE(callers.Succeeds());
  // Each call either rang or was refused, or SIPp would have failed.
  const std::string messages = callers.GetMessages();
  size_t rang = 0;
  for (size_t at = messages.find("SIP/2.0 180 "); at != std::string::npos;
       at = messages.find("SIP/2.0 180 ", at + 1)) {
    ++rang;
  }
  const double after = GetAnonymousMegabytes(Program());
  std::cout << Format(
      "%u of %u callers rang; %.1f MB before, %.1f MB while they rang, %.1f MB "
      "after\n",
      static_cast<uint32_t>(rang), kCallers, before, ringing, after);
  EXPECT_LT(rang, kCallers);
  EXPECT_LE(std::max(ringing, after) - before, kMostMegabytes);
  EXPECT_TRUE(program.DoesNotShow({.window = "Velafon - Incoming Call"}));
  ExpectRecovery();
}

// 1,200 callers over H.323 at once: beyond the limit each hears at once that the phone is busy.
// They all connect before any sends its SETUP, so one that stays silent while 32 newer ones come is
// closed as a silent connection is.
TEST_F(HostileNetwork, BurstOfSetups) {
  constexpr size_t kCallers = 1200;
  constexpr double kMostMegabytes = 20;
  RaiseDescriptorLimit();
  const double before = GetAnonymousMegabytes(Program());
  std::vector<TpktLink> callers(kCallers);
  for (TpktLink& caller : callers) {
    caller.Connect(SockaddrToIPAddressPort(At(kCallSignallingPort)));
  }
  const Bytes setup = Recorded("fast.01.SETUP").octets;
  for (TpktLink& caller : callers) {
    caller.Send(setup);
  }
  size_t rang = 0;
  size_t refused = 0;
  size_t closed = 0;
  for (TpktLink& caller : callers) {
    const std::optional<Bytes> answer = caller.Receive();
    const Q931MessagePtr message = answer ? Q931Message::Decode(*answer) : nullptr;
    if (message && message->GetMessageType() == kQ931Alerting) {
      ++rang;
    } else if (message && message->GetMessageType() == kQ931ReleaseComplete &&
               GetCause(*message).GetValue() == kCauseUserBusy) {
      ++refused;
    } else if (!answer) {
      ++closed;
    }
  }
  const double ringing = GetAnonymousMegabytes(Program());
  std::cout << Format(
      "%u rang, %u were refused as busy, %u closed unheard; %.1f MB before, %.1f MB while they "
      "rang\n",
      static_cast<uint32_t>(rang), static_cast<uint32_t>(refused), static_cast<uint32_t>(closed),
      before, ringing);
  EXPECT_EQ(rang + refused + closed, kCallers);
  EXPECT_LE(closed, kCallers - CProtocolPhone::kMaxSetupWaits);
  EXPECT_GT(refused, 0U);
  EXPECT_LE(ringing - before, kMostMegabytes);
  callers.clear();
  EXPECT_TRUE(program.DoesNotShow({.window = "Velafon - Incoming Call"}));
  ExpectRecovery();
}

}  // namespace
}  // namespace velafon::test
