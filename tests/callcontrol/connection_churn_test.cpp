#include <array>
#include <string>
#include <vector>

#include "core/format.h"
#include "h323/q931/message_type.h"
#include "tests/callcontrol/support/phone_test.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"

namespace velafon {
namespace {

constexpr uint32_t kSIPPort = 5060;
constexpr uint32_t kH323Port = 1720;

std::string Options(size_t number) {
  return Format(
      "OPTIONS sip:phone@127.0.0.1 SIP/2.0\r\n"
      "Via: SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK-churn-%zu\r\n"
      "From: <sip:churn@127.0.0.1>;tag=churn-%zu\r\n"
      "To: <sip:phone@127.0.0.1>\r\n"
      "Call-ID: churn-%zu@127.0.0.1\r\n"
      "CSeq: 1 OPTIONS\r\n"
      "Max-Forwards: 70\r\n"
      "Content-Length: 0\r\n\r\n",
      number, number, number);
}

Bytes OptionsBytes(size_t number) {
  return ToBytes(AsBytes(Options(number)));
}

std::string Invite() {
  const std::string sdp =
      "v=0\r\no=caller 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
      "m=audio 7078 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
  return Format(
      "INVITE sip:phone@127.0.0.1 SIP/2.0\r\n"
      "Via: SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK-caller\r\n"
      "From: <sip:caller@127.0.0.1>;tag=caller\r\n"
      "To: <sip:phone@127.0.0.1>\r\n"
      "Call-ID: caller@127.0.0.1\r\n"
      "CSeq: 1 INVITE\r\n"
      "Contact: <sip:caller@127.0.0.1:5070;transport=tcp>\r\n"
      "Max-Forwards: 70\r\n"
      "Content-Type: application/sdp\r\n"
      "Content-Length: %zu\r\n\r\n%s",
      sdp.size(), sdp);
}

Bytes StatusEnquiries() {
  // TPKT header and a Q.931 STATUS ENQUIRY with call reference 1, ten times over.
  constexpr std::array<uint8_t, 9> kEnquiry = {3, 0, 0, 9, 8, 2, 0, 1, 0x75};
  Bytes enquiries;
  for (int i = 0; i < 10; ++i) {
    enquiries.insert(enquiries.end(), kEnquiry.begin(), kEnquiry.end());
  }
  return enquiries;
}

Socket Dial(uint32_t port) {
  Socket socket;
  socket.Open(SocketType::kStream);
  socket.Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, port}));
  return socket;
}

struct ConnectionChurnTest : test::PhoneTest {
  /// Peers that each connect, send `said` as soon as they can and close, in bursts far beyond what
  /// the phone keeps of connections that wait. Without `readsAnswer` they close without reading;
  /// with it each reads its whole answer first, so that its close is a normal one, with no reset.
  void Churn(uint32_t port, const std::function<Bytes(size_t)>& said, bool readsAnswer = false) {
    constexpr size_t kBursts = test::kUnderSanitizer ? 5 : 20;
    constexpr size_t kPerBurst = 100;
    for (size_t burst = 0; burst < kBursts; ++burst) {
      std::vector<Socket> peers;
      for (size_t i = 0; i < kPerBurst; ++i) {
        peers.push_back(Dial(port));
      }
      for (size_t i = 0; i < kPerBurst; ++i) {
        const Bytes bytes = said(burst * kPerBurst + i);
        EXPECT_TRUE(loop.RunUntil([&] { return peers[i].Send(bytes).size == bytes.size(); }));
      }
      for (Socket& peer : peers) {
        if (readsAnswer) {
          ReadWholeAnswer(peer);
        }
      }
      peers.clear();
      loop.RunPending();
    }
  }

  void ReadWholeAnswer(Socket& peer) {
    std::string answer;
    EXPECT_TRUE(loop.RunUntil([&] {
      std::array<uint8_t, 4096> buffer;
      answer += AsText(ByteView(buffer).first(peer.Receive(buffer).size));
      return answer.ends_with("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.starts_with("SIP/2.0 405 ")) << answer;
  }

  /// Once every peer has gone, the phone holds as many descriptors as before, on a clock that
  /// stands still: none waits for a time-out to be let go.
  void ExpectDescriptorsBackAt(size_t descriptors) {
    EXPECT_TRUE(loop.RunUntil([&] { return test::CountOpenDescriptors() <= descriptors; }))
        << test::CountOpenDescriptors() << " descriptors against " << descriptors << " before";
  }
};

// Peers that connect, say a little and close, again and again, leave the phone as it was: it learns
// of each peer's close, whether or not it has read what the peer sent, and callers over TCP on
// either port are still answered.
TEST_F(ConnectionChurnTest, ConnectionsThatCloseLeaveNothingBehindAndCallersAreAnswered) {
  test::RaiseDescriptorLimit();
  Start();
  const size_t descriptors = test::CountOpenDescriptors();

  Churn(kH323Port, [](size_t) { return StatusEnquiries(); });
  ExpectDescriptorsBackAt(descriptors);
  test::ScriptedPeer caller;
  caller.signalling.Connect({INADDR_LOOPBACK, kH323Port});
  caller.Say("slow.01.SETUP");
  caller.ExpectQ931(kQ931Alerting);
  ASSERT_TRUE(loop.RunUntil([&] { return Phone().incoming.size() == 1; }));
  EXPECT_TRUE(Phone()->Reject(Phone().incoming.back()));
  caller.signalling.Drop();
  AwaitEnd(Phone().incoming.back());

  Churn(kSIPPort, OptionsBytes);
  ExpectDescriptorsBackAt(descriptors + 2);  // The H.323 caller's, lingering for its answer.
  Socket sipCaller = Dial(kSIPPort);
  const std::string invite = Invite();
  EXPECT_TRUE(loop.RunUntil([&] { return sipCaller.Send(AsBytes(invite)).size == invite.size(); }));
  EXPECT_TRUE(loop.RunUntil([&] { return Phone().incoming.size() == 2; }));
  std::string answer;
  EXPECT_TRUE(loop.RunUntil([&] {
    std::array<uint8_t, 4096> buffer;
    answer += AsText(ByteView(buffer).first(sipCaller.Receive(buffer).size));
    return answer.find("SIP/2.0 100 ") != std::string::npos;
  }));
}

// A peer that has read all its answers and closes normally owes the phone nothing and is owed
// nothing: its connection goes at once, not after a linger, and a caller after the churn is
// answered.
TEST_F(ConnectionChurnTest, PeersThatReadTheirAnswersAndCloseLeaveNothingBehind) {
  test::RaiseDescriptorLimit();
  Start();
  const size_t descriptors = test::CountOpenDescriptors();
  Churn(kSIPPort, OptionsBytes, /*readsAnswer=*/true);
  ExpectDescriptorsBackAt(descriptors);
  Socket caller = Dial(kSIPPort);
  const std::string invite = Invite();
  EXPECT_TRUE(loop.RunUntil([&] { return caller.Send(AsBytes(invite)).size == invite.size(); }));
  EXPECT_TRUE(loop.RunUntil([&] { return Phone().incoming.size() == 1; }));
}

}  // namespace
}  // namespace velafon
