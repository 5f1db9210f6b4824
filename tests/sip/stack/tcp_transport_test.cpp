#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <iostream>
#include <utility>
#include <vector>

#include "core/format.h"
#include "core/orderly_close.h"
#include "core/socket_tcp_stream.h"
#include "core/timer_manager.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "sip/stack/transport/connection_handler.h"
#include "sip/stack/transport/connection_manager.h"
#include "tests/sip/stack/scripted_fixture.h"
#include "tests/sound/rtp_peer.h"
#include "tests/support/kernel_buffers.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

/// The peer has a connection to the phone.
class SIPOverTCP : public ScriptedSIPTest {
 protected:
  static constexpr IPAddressPort kPhone{INADDR_LOOPBACK, 5060};

  SIPOverTCP() { Reconnect(); }

  /// Leaves the connection for a new one, from the host on which the thread is.
  void Reconnect(IPAddressPort phone = kPhone) {
    socket_ = Connect(phone);
    closed_ = false;
  }

  static Socket Connect(IPAddressPort phone = kPhone) {
    Socket socket;
    socket.Open(SocketType::kStream);
    EXPECT_EQ(socket.Connect(IPAddressPortToSockaddr(phone)), 0);
    return socket;
  }

  void Send(const SIPText& message) {
    const std::string text = message.Replacing("/UDP", "/TCP").text;
    ByteView rest = AsBytes(text);
    EXPECT_TRUE(loop.RunUntil([&] {
      rest = rest.subspan(socket_.Send(rest).size);
      return rest.empty();
    }));
  }

  /// All that has come since the last time, once that contains `text` or the connection is closed.
  SIPText Await(std::string_view text) {
    std::string received;
    EXPECT_TRUE(loop.RunUntil([&] {
      std::array<uint8_t, 4096> buffer;
      const TransferResult result = socket_.Receive(buffer);
      received += AsText(ByteView(buffer).first(result.size));
      closed_ = result.size == 0 && !result.WouldBlock();
      return closed_ || received.find(text) != std::string::npos;
    }));
    return {received};
  }

  /// Whether something has come, without waiting for it.
  bool HasReceived() {
    std::array<uint8_t, 4096> buffer;
    return socket_.Receive(buffer).size > 0;
  }

  /// Whether the phone has closed the connection, without waiting for it.
  bool IsClosedNow() {
    std::array<uint8_t, 4096> buffer;
    const TransferResult result = socket_.Receive(buffer);
    return result.size == 0 && !result.WouldBlock();
  }

  /// Whether the phone has closed the connection by the time the loop has nothing left to do,
  /// whatever it sent before.
  bool IsClosedOnceSettled() {
    loop.Settle();
    for (;;) {
      std::array<uint8_t, 4096> buffer;
      const TransferResult result = socket_.Receive(buffer);
      if (result.size == 0) {
        return !result.WouldBlock();
      }
    }
  }

  /// As many silent connections as may wait for their first request, taken in: with the fixture's,
  /// the oldest and so the one judged, they are one beyond the cap, and it is judged in the next
  /// turn of the loop.
  std::vector<Socket> FillFirstRequestWaits() {
    loop.Settle();
    const size_t before = Protocol::GetLiveCount();
    std::vector<Socket> silent;
    for (size_t i = 0; i < CProtocolSIPConnectionManager::kMaxFirstRequestWaits; ++i) {
      silent.push_back(Connect());
    }
    // Each connection is a handler over a socket.
    EXPECT_TRUE(
        loop.RunUntil([&] { return Protocol::GetLiveCount() >= before + 2 * silent.size(); }));
    return silent;
  }

  /// Takes the connection that the phone opens to `listener` in place of the one the test opened.
  void AcceptFrom(Socket& listener) {
    EXPECT_TRUE(loop.RunUntil([&] { return listener.Accept(socket_) == 0; }));
    closed_ = false;
  }

  bool IsOpen() {
    Send(PeerRequest("NOTIFY", ++probes_));
    return Await(" 405 ").Kind() == "405";
  }

  bool AwaitClose() { return Await("never").text.empty() && closed_; }
  /// The end, after more was sent.
  bool AwaitEnd() { return !Await("never").text.empty() && closed_; }

  /// Keeps the connection open elsewhere; Reconnect gives a new one.
  Socket TakeConnection() { return std::exchange(socket_, Socket()); }

  /// The peer sends no more.
  void ShutSendingSide() { shutdown(socket_.GetDescriptor(), SHUT_WR); }

  /// The message and the peer's close reach the phone together, before it runs again.
  void SendLast(const SIPText& message) {
    const std::string text = message.Replacing("/UDP", "/TCP").text;
    EXPECT_EQ(socket_.Send(AsBytes(text)).size, text.size());
    ShutSendingSide();
  }

  /// More connections than the idle cap keeps, from another host than the test's, each carrying a
  /// request and then nothing: the idlest of them is closed by the cap. Logging is to be off.
  std::vector<Socket> CarryRequestsBeyondTheIdleCap() {
    constexpr size_t kOthers = CProtocolSIPConnectionManager::kMaxIdleConnections + 16;
    constexpr size_t kConnectedTogether = 16;
    constexpr uint32_t kOtherHost = INADDR_LOOPBACK + 1;
    const auto receive = [](Socket& socket) {
      std::array<uint8_t, 4096> buffer;
      return socket.Receive(buffer);
    };
    std::vector<Socket> others;
    while (others.size() < kOthers) {
      const size_t first = others.size();
      while (others.size() < std::min(first + kConnectedTogether, kOthers)) {
        Socket& other = others.emplace_back();
        other.Open(SocketType::kStream);
        other.Bind(IPAddressPortToSockaddr({kOtherHost, 0}));
        EXPECT_EQ(other.Connect(IPAddressPortToSockaddr(kPhone)), 0);
        const std::string request = PeerRequest("OPTIONS", static_cast<int>(others.size()))
                                        .With("Call-ID", Format("other-%zu", others.size()))
                                        .Replacing("/UDP", "/TCP")
                                        .text;
        EXPECT_EQ(other.Send(AsBytes(request)).size, request.size());
      }
      for (size_t i = first; i < others.size(); ++i) {
        EXPECT_TRUE(loop.RunUntil([&] { return receive(others[i]).size > 0; }));
      }
    }
    loop.Settle();
    const TransferResult idlest = receive(others.front());
    EXPECT_TRUE(idlest.size == 0 && !idlest.WouldBlock()) << "the idle cap closes another";
    return others;
  }

  /// The port from which the test's connection comes.
  uint32_t LocalPort() const { return ntohs(socket_.GetLocalName().sin_port); }

 private:
  Socket socket_;
  bool closed_ = false;
  int probes_ = 0;
};

TEST_F(SIPOverTCP, RejectionIsSentOnceAndTheConnectionAwaitsItsAck) {
  Send(PeerRequest("INVITE"));
  Call(AwaitIncomingCall()).Reject();
  tag_ = Await(" 486 ").Tag("To");
  loop.Advance(10000);
  EXPECT_TRUE(IsOpen());
  Send(InDialog("ACK", 1));
  loop.Advance(GetOptions().SIPConnectionIdleTimeout - 1);
  EXPECT_TRUE(IsOpen()) << "the caller's connection is the caller's to close";
  loop.Advance(GetOptions().SIPConnectionIdleTimeout);
  EXPECT_TRUE(AwaitClose());
  ExpectNothingLeft();
}

// RFC 3261, 18: the side that opened a connection closes it. A caller or a proxy sends its next
// request over the same one.
TEST_F(SIPOverTCP, CallersConnectionOutlivesItsCall) {
  Send(PeerRequest("INVITE"));
  Call(AwaitIncomingCall()).Accept();
  tag_ = Await(" 200 ").Tag("To");
  Send(InDialog("ACK", 1));
  Send(InDialog("BYE", 2));
  Await("2 BYE");
  loop.Advance(64 * 500);  // Every transaction of the call has ended.
  EXPECT_TRUE(IsOpen());
  Send(PeerRequest("INVITE").With("Call-ID", "next"));
  AwaitIncomingCall();
  EXPECT_EQ(Await(" 100 ").Kind(), "100");
}

// What the phone sends keeps the connection as what it receives does.
TEST_F(SIPOverTCP, CallersConnectionStaysForTheIdleTimeAfterItsLastAnswer) {
  Send(PeerRequest("INVITE"));
  const ProtocolId call = AwaitIncomingCall();
  loop.Advance(100000);
  Call(call).Reject();
  Await(" 486 ");
  loop.Advance(GetOptions().SIPConnectionIdleTimeout - 1);
  EXPECT_TRUE(IsOpen());
}

// Unlike a caller's, the connection that the phone opened for its own call closes with it.
TEST_F(SIPOverTCP, ConnectionThatThePhoneOpenedClosesWithItsCall) {
  Socket callee;
  callee.Open(SocketType::kStream);
  ASSERT_EQ(callee.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 5071})), 0);
  ASSERT_EQ(callee.Listen(1), 0);
  id_ = Dial("sip:bob@127.0.0.1:5071;transport=tcp");
  AcceptFrom(callee);
  const SIPText invite = Await("\r\n\r\nv=0");
  Send(invite.Response("200 OK", AudioSDP())
           .With("Contact", "<sip:bob@127.0.0.1:5071;transport=tcp>"));
  Await("ACK ");
  ASSERT_TRUE(AwaitStatus(id_, "Operational"));
  Call(id_).Hangup();
  Send(Await("BYE ").Response("200 OK"));
  loop.Advance(64 * 500);  // Every transaction of the call has ended.
  EXPECT_TRUE(AwaitClose());
}

TEST_F(SIPOverTCP, PhonesRequestTakesTheConnectionToItsDestinationAmongMany) {
  std::vector<Socket> others;
  for (int i = 0; i < 100; ++i) {
    Reconnect();
    EXPECT_TRUE(IsOpen());
    others.push_back(TakeConnection());
  }
  Socket callee;
  callee.Open(SocketType::kStream);
  ASSERT_EQ(callee.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 5071})), 0);
  ASSERT_EQ(callee.Listen(1), 0);
  id_ = Dial("sip:bob@127.0.0.1:5071;transport=tcp");
  AcceptFrom(callee);
  Send(Await("\r\n\r\nv=0")
           .Response("200 OK", AudioSDP())
           .With("Contact", "<sip:bob@127.0.0.1:5071;transport=tcp>"));
  Await("ACK ");
  ASSERT_TRUE(AwaitStatus(id_, "Operational"));
  Call(id_).Hangup();
  EXPECT_EQ(Await("BYE ").Kind(), "BYE");
}

TEST_F(SIPOverTCP, ConnectionStaysWhileAnotherCallUsesIt) {
  Send(PeerRequest("INVITE").With("Call-ID", "other"));
  AwaitIncomingCall();
  Await(" 100 ");
  Send(PeerRequest("INVITE"));
  Call(AwaitIncomingCall()).Accept();
  tag_ = Await(" 200 ").Tag("To");
  Send(InDialog("BYE", 2));
  Await("2 BYE");
  EXPECT_TRUE(IsOpen());
}

TEST_F(SIPOverTCP, ByeOverUDPIsAnsweredOverUDP) {
  Send(PeerRequest("INVITE"));
  Call(AwaitIncomingCall()).Accept();
  const SIPText answers = Await(" 200 ");
  tag_ = answers.Tag("To");
  EXPECT_EQ(answers.Header("Contact"), "<sip:127.0.0.1:5060;transport=tcp>");
  EXPECT_EQ(peer_.Tell(InDialog("BYE", 2)), "200");
}

// The phone's host has a second address on the caller's network, which the caller reached. The
// kernel would send to the caller from the first; the sound leaves from the one that the answer
// names.
TEST_F(SIPOverTCP, SoundLeavesFromTheAddressThatTheAnswerNames) {
  const TestHost near;
  const std::string second = "192.0.2.3";
  near.AddLocalAddress(second);
  std::optional<RtpPeer> caller;
  {
    const TestHost::Visit visit(near);
    Reconnect({ParseDottedQuad(second).value(), 5060});
    caller.emplace(IPAddressPort{ParseDottedQuad(near.GetAddress()).value(), 0});
  }
  Send(PeerRequest("INVITE").WithBody(AudioSDP("0", caller->GetAddress().port, near.GetAddress())));
  Call(AwaitIncomingCall()).Accept();
  EXPECT_THAT(Await(" 200 ").text, testing::HasSubstr("c=IN IP4 " + second + "\r\n"));
  const size_t before = caller->GetPackets().size();
  ASSERT_TRUE(SpeakUntil([&] { return caller->GetPackets().size() >= before + 3; }));
  for (size_t i = before; i < caller->GetPackets().size(); ++i) {
    EXPECT_EQ(caller->GetPackets()[i].source.ToText(), second);
  }
}

TEST_F(SIPOverTCP, PeerThatClosesItsSendingSideGetsItsAnswersForAWhile) {
  Send(PeerRequest("INVITE"));
  ShutSendingSide();
  Call(AwaitIncomingCall()).Accept();
  EXPECT_THAT(Await(" 200 ").text, testing::HasSubstr("SIP/2.0 200 OK\r\n"));
  // The 200 is sent again for 64*T1 in want of an ACK; after that the connection is idle.
  loop.Advance(64 * 500 + kLingerMs);
  EXPECT_TRUE(AwaitEnd());
}

// Outside a call, the answers that the peer's requests are owed reach it, and then the connection
// goes without a linger.
TEST_F(SIPOverTCP, PeerThatClosesItsSendingSideGetsItsAnswersAndThenTheClose) {
  Send({PeerRequest("NOTIFY", 1).text + PeerRequest("OPTIONS", 2).text});
  ShutSendingSide();
  EXPECT_THAT(Await("CSeq: 2 OPTIONS").text, testing::HasSubstr("CSeq: 1 NOTIFY"));
  EXPECT_TRUE(AwaitClose());
  ExpectNothingLeft();
}

// A peer that closes its side while its refused INVITE still waits for an ACK is owed nothing once
// that wait is over: the connection goes then, on the same tick, rather than after a linger.
TEST_F(SIPOverTCP, PeerThatClosesItsSendingSideIsClosedWhenItsLastTransactionEnds) {
  Send(PeerRequest("INVITE"));
  ShutSendingSide();
  Call(AwaitIncomingCall()).Reject();
  Await(" 486 ");
  loop.Advance(10000);
  EXPECT_FALSE(IsClosedNow()) << "the refusal's transaction still holds the connection";
  // Timer H, 64*T1, ends the transaction; the clock then stands still.
  loop.Advance(64 * 500);
  EXPECT_TRUE(AwaitClose());
  ExpectNothingLeft();
}

TEST_F(SIPOverTCP, IdleConnectionIsClosed) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(IsOpen());
    loop.Advance(299000);
  }
  loop.Advance(1000);
  EXPECT_TRUE(AwaitClose());
}

TEST_F(SIPOverTCP, ConnectionWithoutARequestIsClosedSoon) {
  Send({"\r\n\r\n"});
  loop.Settle();
  loop.Advance(CProtocolConnectionHandler::kFirstRequestTimeoutMs - 1);
  Send({"\r\n\r\n"});
  loop.Settle();
  loop.Advance(1);
  EXPECT_TRUE(AwaitClose());
  ExpectNothingLeft();
}

// Of the connections that have yet to carry a request, the oldest are closed beyond a few, so that
// a flood of them costs little and leaves room for a caller.
TEST_F(SIPOverTCP, FloodOfSilentConnectionsLeavesRoomForACaller) {
  constexpr size_t kFlood = 1000;
  constexpr size_t kKept = CProtocolSIPConnectionManager::kMaxFirstRequestWaits;
  RaiseDescriptorLimit();
  std::vector<Socket> silent;
  for (size_t i = 0; i < kFlood; ++i) {
    silent.push_back(Connect());
    // Within the listener's backlog, the phone takes them in as they come.
    if (i % 64 == 63) {
      loop.Settle();
    }
  }
  const auto isClosed = [](Socket& socket) {
    std::array<uint8_t, 1> octet;
    return !socket.Receive(octet).WouldBlock();
  };
  ASSERT_TRUE(loop.RunUntil([&] { return isClosed(silent[kFlood - kKept - 1]); }));
  EXPECT_FALSE(isClosed(silent[kFlood - kKept]));
  EXPECT_TRUE(AwaitClose());

  Reconnect();
  Send(PeerRequest("INVITE"));
  AwaitIncomingCall();
  loop.Advance(300);
  EXPECT_THAT(Await(" 180 ").text, testing::HasSubstr("SIP/2.0 180 "));
}

// Peers that connect together and each send a request at once come faster than the phone reads
// them; only one that has sent nothing counts against the cap on connections that wait for their
// first request, so every request is answered.
TEST_F(SIPOverTCP, ConnectionsThatEachSendARequestAtOnceAreAllAnswered) {
  constexpr size_t kPeers = CProtocolSIPConnectionManager::kMaxFirstRequestWaits + 8;
  std::vector<Socket> peers;
  for (size_t i = 0; i < kPeers; ++i) {
    peers.push_back(Connect());
    const std::string request = PeerRequest("OPTIONS", static_cast<int>(i + 1))
                                    .With("Call-ID", Format("together-%zu", i))
                                    .Replacing("/UDP", "/TCP")
                                    .text;
    ASSERT_EQ(peers.back().Send(AsBytes(request)).size, request.size());
  }
  std::vector<std::string> received(kPeers);
  std::vector<bool> ended(kPeers);
  const auto answered = [&](size_t i) { return received[i].find("SIP/2.0 ") != std::string::npos; };
  EXPECT_TRUE(loop.RunUntil([&] {
    for (size_t i = 0; i < kPeers; ++i) {
      std::array<uint8_t, 4096> buffer;
      const TransferResult result = peers[i].Receive(buffer);
      received[i] += AsText(ByteView(buffer).first(result.size));
      ended[i] = ended[i] || (result.size == 0 && !result.WouldBlock());
    }
    for (size_t i = 0; i < kPeers; ++i) {
      if (!answered(i) && !ended[i]) {
        return false;
      }
    }
    return true;
  }));
  for (size_t i = 0; i < kPeers; ++i) {
    EXPECT_TRUE(answered(i)) << "peer " << i;
  }
}

// The cap on connections that wait for their first request judges a loop turn after the one
// beyond it is taken in, and a caller's request may come in between, before the phone has read
// it: only a connection whose peer has truly sent nothing is closed, and the caller is answered.
TEST_F(SIPOverTCP, BeyondTheFirstRequestWaitsACallerWhoseRequestHasComeIsNotClosed) {
  const std::vector<Socket> silent = FillFirstRequestWaits();
  Send(PeerRequest("OPTIONS"));
  EXPECT_THAT(Await("1 OPTIONS").text, testing::StartsWith("SIP/2.0 ")) << "the caller's answer";
  EXPECT_FALSE(IsClosedNow());
}

// As a server bounds what idle connections hold: beyond a cap on the connections that peers opened,
// the one that has carried nothing for longest is closed. A proxy's connection, which carries its
// requests, stays.
TEST_F(SIPOverTCP, BeyondTheCapTheIdlestConnectionIsClosed) {
  constexpr size_t kBeyond = 16;
  // The proxy's is one of those that the cap counts.
  constexpr size_t kIdle = CProtocolSIPConnectionManager::kMaxIdleConnections - 1 + kBeyond;
  // Fewer than the connections that may wait for their first request, so that none is closed for
  // that before it has sent one.
  constexpr size_t kConnectedTogether = 16;
  GetOptions().Service1 &= ~kLoggingOn;
  RaiseDescriptorLimit();
  const auto receive = [](Socket& socket) {
    std::array<uint8_t, 4096> buffer;
    return socket.Receive(buffer);
  };
  std::vector<Socket> idle;
  while (idle.size() < kIdle) {
    const size_t first = idle.size();
    while (idle.size() < std::min(first + kConnectedTogether, kIdle)) {
      idle.push_back(Connect());
      const std::string request = PeerRequest("OPTIONS", static_cast<int>(idle.size()))
                                      .With("Call-ID", Format("idle-%zu", idle.size()))
                                      .Replacing("/UDP", "/TCP")
                                      .text;
      EXPECT_EQ(idle.back().Send(AsBytes(request)).size, request.size());
    }
    for (size_t i = first; i < idle.size(); ++i) {
      ASSERT_TRUE(loop.RunUntil([&] { return receive(idle[i]).size > 0; }));
    }
    ASSERT_TRUE(IsOpen()) << "the proxy's connection";
  }
  loop.Settle();
  const auto isClosed = [&](Socket& socket) {
    const TransferResult result = receive(socket);
    return result.size == 0 && !result.WouldBlock();
  };
  for (size_t i = 0; i < kBeyond; ++i) {
    EXPECT_TRUE(isClosed(idle[i])) << i;
  }
  EXPECT_FALSE(isClosed(idle[kBeyond]));
  EXPECT_FALSE(isClosed(idle.back()));
  EXPECT_TRUE(IsOpen());
}

// Beyond the cap on idle connections, neither a connection that a call or a transaction uses nor
// one from the phone's own proxy is the one closed, however long it has carried nothing while
// others carry requests, as they do at thousands of new connections a second: the idlest of the
// others goes.
TEST_F(SIPOverTCP, CallsTransactionsAndTheProxyKeepTheirConnectionsBeyondTheIdleCap) {
  GetOptions().Service1 &= ~kLoggingOn;
  RaiseDescriptorLimit();

  // The proxy's connection carries a request now and then; the test's host is the proxy's.
  GetOptions().UseOutboundProxy = true;
  GetOptions().ProxyAddress = {INADDR_LOOPBACK, 0};
  ASSERT_TRUE(IsOpen());
  CarryRequestsBeyondTheIdleCap();
  EXPECT_TRUE(IsOpen()) << "the proxy's connection";

  // A call's connection carries nothing while the call goes on, and its BYE still arrives.
  GetOptions().UseOutboundProxy = false;
  Reconnect();
  Send(PeerRequest("INVITE"));
  Call(AwaitIncomingCall()).Accept();
  tag_ = Await(" 200 ").Tag("To");
  Send(InDialog("ACK", 1));
  CarryRequestsBeyondTheIdleCap();
  Send(InDialog("BYE", 2));
  EXPECT_THAT(Await("2 BYE").text, testing::HasSubstr("SIP/2.0 200 "));

  // Outside any call, an INVITE refused outright waits over its connection for the ACK of the
  // refusal, which still arrives and ends it.
  Reconnect();
  Send(PeerRequest("INVITE").With("Call-ID", "no-offer").WithBody(""));
  const SIPText refusal = Await(" 488 ");
  tag_ = refusal.Tag("To");
  const std::vector<Socket> others = CarryRequestsBeyondTheIdleCap();
  const auto isClosed = [](const Socket& socket) {
    std::array<uint8_t, 4096> buffer;
    ssize_t got = 0;
    while ((got = recv(socket.GetDescriptor(), buffer.data(), buffer.size(), MSG_DONTWAIT)) > 0) {
    }
    return got == 0;
  };
  const auto idlest = std::ranges::find_if_not(others, isClosed);
  ASSERT_TRUE(idlest != others.end() && idlest + 1 != others.end());
  EXPECT_TRUE(IsOpen()) << "the connection of a transaction";
  Send(PeerRequest("ACK", 1, tag_).With("Call-ID", "no-offer"));
  loop.Settle();
  EXPECT_FALSE(HasReceived());
  // Let go by its transaction, the connection counts again as just used, and the idlest of the
  // others goes, though no message has come since.
  EXPECT_TRUE(isClosed(*idlest)) << "the idlest of the others is still open";
  EXPECT_FALSE(isClosed(*(idlest + 1)));
}

// The phone's own request over a caller's connection holds it until its answer has come, though
// the call that sent it has ended: beyond the idle cap another connection is closed.
TEST_F(SIPOverTCP, PhonesRequestKeepsItsConnectionBeyondTheIdleCapUntilItsAnswer) {
  GetOptions().Service1 &= ~kLoggingOn;
  RaiseDescriptorLimit();
  Send(PeerRequest("INVITE").With("Contact",
                                  Format("<sip:bob@127.0.0.1:%u;transport=tcp>", LocalPort())));
  id_ = AwaitIncomingCall();
  Call(id_).Accept();
  tag_ = Await(" 200 ").Tag("To");
  Send(InDialog("ACK", 1));
  Call(id_).Hangup();
  const SIPText bye = Await("BYE ");
  ASSERT_EQ(bye.Kind(), "BYE") << "the BYE goes over the caller's connection";
  CarryRequestsBeyondTheIdleCap();
  EXPECT_TRUE(IsOpen()) << "the connection over which the BYE waits for its answer";
  Send(bye.Response("200 OK"));
}

// A peer that closes its side right after its request gets the answer, then the close: whether
// the phone reads the two in turn or takes the request in at once, as before it judges the
// connections that wait for their first request; whether the answer ends its transaction as it
// is sent, or is a refusal as a loop, sent outside any transaction.
TEST_F(SIPOverTCP, PeerThatClosesRightAfterItsRequestGetsTheAnswer) {
  constexpr size_t kBound = CProtocolSIPTransactionManager::kMaxTransactionsPerKey;
  const auto copy = [](size_t i, std::string_view callId) {
    return PeerRequest("OPTIONS")
        .Replacing("OPTIONS sip:phone@127.0.0.1", Format("OPTIONS sip:phone@127.0.0.1;x=%zu", i))
        .With("Call-ID", callId);
  };
  for (const bool takenInAtOnce : {false, true}) {
    for (const bool loops : {false, true}) {
      const std::string callId = Format("closes-%d-%d", takenInAtOnce, loops);
      SCOPED_TRACE(callId);
      // Over UDP an answered transaction stays for the copies of its request, and so holds its
      // place under the key.
      for (size_t i = 0; loops && i < kBound; ++i) {
        ASSERT_EQ(peer_.Ask(copy(i, callId)).Kind(), "405");
      }
      Reconnect();
      std::vector<Socket> silent;
      if (takenInAtOnce) {
        silent = FillFirstRequestWaits();
      }
      SendLast(copy(kBound, callId));
      EXPECT_EQ(Await("\r\n\r\n").Kind(), loops ? "482" : "405");
      EXPECT_TRUE(AwaitClose());
    }
  }
}

/// A peer with a connection of its own that sends OPTIONS numbered from 1, each a transaction of
/// its own, and reads the answers, which must come in order.
class OptionsOverOneConnection {
 public:
  /// The numbers follow `first`, so that peers on connections of their own send transactions of
  /// their own.
  explicit OptionsOverOneConnection(Socket connection, int first = 0)
      : socket_(std::move(connection)), first_(first) {}

  /// Sends the next `count` of them, as far as the connection takes them now. False once the
  /// phone has closed it.
  bool SendMore(size_t count) {
    if (unsent_.empty()) {
      for (size_t i = 0; i < count; ++i) {
        unsent_ += PeerRequest("OPTIONS", first_ + static_cast<int>(++sent_))
                       .Replacing("/UDP", "/TCP")
                       .text;
      }
    }
    const TransferResult result = socket_.Send(AsBytes(unsent_));
    unsent_.erase(0, result.size);
    return result.error == 0 || result.WouldBlock();
  }
  bool IsSent() const { return unsent_.empty(); }

  /// Reads what has come. False on an answer out of order.
  bool ReadAnswers() {
    std::array<uint8_t, 65536> buffer;
    for (TransferResult result; !(result = socket_.Receive(buffer)).WouldBlock() &&
                                result.error == 0 && result.size > 0;) {
      received_ += AsText(ByteView(buffer).first(result.size));
    }
    constexpr std::string_view kCSeq = "\r\nCSeq: ";
    size_t at = 0;
    for (size_t found; (found = received_.find(kCSeq, at)) != std::string::npos;) {
      const char* number = received_.data() + found + kCSeq.size();
      size_t cseq = 0;
      const auto [end, error] = std::from_chars(number, received_.data() + received_.size(), cseq);
      if (end == received_.data() + received_.size()) {
        break;  // The rest has yet to come.
      }
      if (error != std::errc() || cseq != static_cast<size_t>(first_) + answered_ + 1) {
        return false;
      }
      ++answered_;
      at = static_cast<size_t>(end - received_.data());
    }
    received_.erase(0, at);
    return true;
  }

  size_t GetSent() const { return sent_; }
  size_t GetAnswered() const { return answered_; }

 private:
  Socket socket_;
  int first_;
  std::string unsent_;
  std::string received_;
  size_t sent_ = 0;
  size_t answered_ = 0;
};

// The phone answers each OPTIONS at once, but a read brings dozens of them, and their
// transactions and answers wait in the layers on their way down. What one connection's work holds
// is bounded wherever it waits, so the phone reads no faster than it answers; every request is
// answered, and a caller on another connection meanwhile.
TEST_F(SIPOverTCP, FloodOfOptionsTakesBoundedMemoryAndIsAnsweredInFull) {
  // Far more than the budget of a connection, were each of them to wait.
  constexpr size_t kRequests = 20000;
  constexpr size_t kPerBurst = 100;
  constexpr double kMostMegabytes = 16;
  constexpr double kGiveUpMegabytes = 100;
  GetOptions().Service1 &= ~kLoggingOn;
  const double before = GetHeapMegabytes();
  double peak = 0;
  OptionsOverOneConnection flood(Connect());
  bool inOrder = true;
  bool callerTold = false;
  bool callerAnswered = false;
  // At the machine's pace: what counts is that the flood moves.
  EXPECT_TRUE(loop.RunWhileMoving(
      [&] {
        peak = std::max(peak, GetHeapMegabytes() - before);
        inOrder = inOrder && flood.ReadAnswers();
        if (flood.GetSent() < kRequests || !flood.IsSent()) {
          EXPECT_TRUE(flood.SendMore(kPerBurst));
        }
        if (!callerTold && flood.GetSent() >= kRequests / 10) {
          callerTold = true;
          Send(PeerRequest("INVITE").With("Call-ID", "caller"));
        }
        callerAnswered = callerAnswered || (callerTold && HasReceived());
        return !inOrder || peak > kGiveUpMegabytes ||
               (flood.GetAnswered() == kRequests && callerAnswered);
      },
      [&] { return flood.GetSent() + flood.GetAnswered(); }));
  std::cout << Format("%zu of %zu OPTIONS answered in order, %.1f MB at most\n",
                      flood.GetAnswered(), flood.GetSent(), peak);
  EXPECT_TRUE(inOrder);
  EXPECT_LT(peak, kMostMegabytes);
  EXPECT_TRUE(callerAnswered);
}

// Hundreds of peers each flood a connection of their own with OPTIONS and read none of the
// answers. What their work holds together has a ceiling, however many they are: the phone stops
// reading those that hold the most, a caller on a new connection and one over UDP are answered,
// and a call in progress keeps its sound. A flooder whose answers stay unread for long loses its
// connection, and with it what its work held.
TEST_F(SIPOverTCP, UnreadFloodsOverManyConnectionsTakeBoundedMemoryInAll) {
  constexpr int kConnections = kUnderSanitizer ? 50 : 200;
  constexpr size_t kPerBurst = 50;
  // Fewer than the connections that may wait for their first request, so that none is closed for
  // that before it has sent one.
  constexpr int kConnectedTogether = 16;
  // The phone has stopped reading them all once none has taken anything for this long.
  constexpr uint32_t kStoppedReadingMs = 1000;
  // All that the connections hold together, and what the phone's allocations take beyond it.
  constexpr double kMostMegabytes = 40;
  constexpr double kGiveUpMegabytes = 200;
  constexpr size_t kSoundPackets = 50;
  GetOptions().Service1 &= ~kLoggingOn;
  RaiseDescriptorLimit();
  RtpPeer far;
  Establish(PeerRequest("INVITE").WithBody(AudioSDP("0", far.GetAddress().port)));

  const NarrowKernelBuffers narrow;
  const double before = GetHeapMegabytes();
  double peak = 0;
  std::vector<OptionsOverOneConnection> floods;
  std::vector<bool> ended(kConnections);
  const auto flood = [&] {
    bool moved = false;
    for (size_t i = 0; i < floods.size(); ++i) {
      const size_t sent = floods[i].GetSent();
      const bool wasSent = floods[i].IsSent();
      ended[i] = ended[i] || !floods[i].SendMore(kPerBurst);
      moved = moved || floods[i].GetSent() != sent || floods[i].IsSent() != wasSent;
    }
    peak = std::max(peak, GetHeapMegabytes() - before);
    return moved;
  };
  const auto countEnded = [&] { return std::ranges::count(ended, true); };
  while (floods.size() < kConnections) {
    for (int i = 0; i < kConnectedTogether && std::ssize(floods) < kConnections; ++i) {
      Socket connection = Connect();
      NarrowReceiveWindow(connection);
      floods.emplace_back(std::move(connection), static_cast<int>(floods.size() + 1) * 1'000'000);
    }
    flood();
    const auto connected = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop.RunInRealTimeUntil([&] {
      flood();
      return std::chrono::steady_clock::now() - connected > std::chrono::milliseconds(50);
    }));
  }
  // The clock runs, as the phone pauses its reading for a while when it is behind.
  ASSERT_TRUE(loop.RunInRealTimeUntilStill(
      flood, [&] { return peak > kGiveUpMegabytes || countEnded() == kConnections; },
      kStoppedReadingMs, 120000));
  std::cout << Format("%.1f MB at most, %zu of %d connections closed\n", peak, countEnded(),
                      kConnections);
  EXPECT_LT(peak, kMostMegabytes);

  const size_t heard = far.GetPackets().size();
  EXPECT_TRUE(SpeakUntil([&] {
    flood();
    return far.GetPackets().size() >= heard + kSoundPackets;
  }));
  EXPECT_EQ(peer_.Ask(PeerRequest("NOTIFY", 1).With("Call-ID", "over UDP")).Kind(), "405");
  Reconnect();
  Send(PeerRequest("INVITE").With("Call-ID", "caller"));
  AwaitIncomingCall();
  flood();
  EXPECT_LT(peak, kMostMegabytes);

  // The flooders neither read nor send any longer. Some were last taken from while the caller
  // was answered, on the clock that ran in real time.
  loop.Advance(2 * SocketTCPStream::kStalledTimeoutMs);
  EXPECT_TRUE(loop.RunInRealTimeUntil([&] {
    flood();
    return countEnded() == kConnections;
  }));
  loop.Settle();
  EXPECT_LT(GetHeapMegabytes() - before, kMostMegabytes / 4);
}

// Past a few requests under one key, one over TCP is refused as a loop on its own connection, which
// stays open.
TEST_F(SIPOverTCP, RequestsSharingAKeyPastAFewAreRefusedAsLoops) {
  constexpr size_t kBound = CProtocolSIPTransactionManager::kMaxTransactionsPerKey;
  for (size_t i = 0; i <= kBound; ++i) {
    Send(PeerRequest("OPTIONS").Replacing("OPTIONS sip:phone@127.0.0.1",
                                          Format("OPTIONS sip:phone@127.0.0.1;x=%zu", i)));
  }
  const std::string received = Await(" 482 Loop Detected").text;
  size_t refused = 0;
  for (size_t at = 0; (at = received.find(" 405 ", at)) != std::string::npos; ++at) {
    ++refused;
  }
  EXPECT_EQ(refused, kBound);
  EXPECT_TRUE(IsOpen());
}

// The answers to what one read brings reach the socket in the tick that makes them, together,
// rather than a few a tick.
TEST_F(SIPOverTCP, AnswersToOneReadLeaveTogether) {
  constexpr size_t kRequests = 30;
  OptionsOverOneConnection peer(Connect());
  ASSERT_TRUE(peer.SendMore(kRequests));
  ASSERT_TRUE(peer.IsSent());
  size_t turnsWithAnswers = 0;
  EXPECT_TRUE(loop.RunUntil([&] {
    const size_t before = peer.GetAnswered();
    EXPECT_TRUE(peer.ReadAnswers());
    turnsWithAnswers += peer.GetAnswered() > before ? 1 : 0;
    return peer.GetAnswered() == kRequests;
  }));
  EXPECT_EQ(turnsWithAnswers, 1U);
}

// As a proxy's connection carries requests: 2,000 a second, each answered in order.
TEST_F(SIPOverTCP, PacedOptionsAreAnsweredInFullAndInOrder) {
  constexpr size_t kRequests = 4000;
  constexpr size_t kPerMillisecond = 2;
  GetOptions().Service1 &= ~kLoggingOn;
  OptionsOverOneConnection proxy(Connect());
  const auto start = std::chrono::steady_clock::now();
  bool inOrder = true;
  ASSERT_TRUE(loop.RunWhileMoving(
      [&] {
        inOrder = inOrder && proxy.ReadAnswers();
        const auto due = static_cast<size_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - start)
                                                 .count()) *
                         kPerMillisecond;
        if (proxy.IsSent() && proxy.GetSent() < std::min(due, kRequests)) {
          EXPECT_TRUE(proxy.SendMore(std::min(due, kRequests) - proxy.GetSent()));
        } else if (!proxy.IsSent()) {
          EXPECT_TRUE(proxy.SendMore(0));
        }
        return !inOrder || proxy.GetAnswered() == kRequests;
      },
      [&] { return proxy.GetAnswered(); }));
  EXPECT_TRUE(inOrder);
}

TEST_F(SIPOverTCP, OversizedMessageDropsTheConnectionUnanswered) {
  Send(PeerRequest("INVITE").With("Content-Length", "70000"));
  EXPECT_TRUE(AwaitClose());
  ExpectNothingLeft();
}

TEST_F(SIPOverTCP, RequestBeforeAnUnreadableOneIsAnsweredBeforeTheConnectionCloses) {
  Send({PeerRequest("NOTIFY").text + "NOTIFY\r\n\r\n"});
  EXPECT_EQ(Await(" 405 ").Kind(), "405");
  loop.Advance(kLingerMs);
  EXPECT_TRUE(AwaitClose());
  ExpectNothingLeft();
}

TEST_F(SIPOverTCP, WhatFollowsAnUnreadableRequestDoesNotKeepTheConnection) {
  Send(PeerRequest("NOTIFY"));
  EXPECT_EQ(Await(" 405 ").Kind(), "405");
  loop.Advance(kLingerMs / 2);
  Send({"NOTIFY\r\n\r\n"});
  loop.Settle();
  loop.Advance(kLingerMs / 2 - 1);
  Send({"NOTIFY\r\n\r\n"});
  loop.Settle();
  loop.Advance(1);
  EXPECT_TRUE(AwaitClose());
}

// After a request that cannot be read, the end of the stream is still the peer's close, and the
// linger, spent while the refused INVITE waited for its ACK, still ends: once that wait is over the
// connection goes, at once if the peer has closed its side and at the timers' soonest otherwise,
// its handler, its socket and its descriptor with it. The spent linger ends on a timer of its own,
// not through the failure of one that could not be started.
TEST_F(SIPOverTCP, ConnectionAfterAnUnreadableRequestGoesWhenNothingIsOwed) {
  StartLogging();
  for (const bool peerCloses : {true, false}) {
    SCOPED_TRACE(peerCloses ? "the peer closes its side" : "the peer keeps its side open");
    Reconnect();
    Send(PeerRequest("INVITE").With("Call-ID", peerCloses ? "closes" : "keeps"));
    AwaitIncomingCall();
    loop.Advance(300);
    tag_ = Await(" 180 ").Tag("To");
    const size_t descriptors = CountOpenDescriptors();
    Send(InDialog("BYE", 2).With("Call-ID", peerCloses ? "closes" : "keeps"));
    EXPECT_THAT(Await(" 487 ").text, testing::HasSubstr("2 BYE"));
    Send({std::string("\0\xfe\xfe\0INVITE sip:callee@127.0.0.1 SIP/2.0\r\n\r\n", 43)});
    if (peerCloses) {
      ShutSendingSide();
    }
    loop.Settle();
    // Timer H, 64*T1, ends the INVITE's transaction after the linger has passed.
    loop.Advance(64 * 500);
    if (!peerCloses) {
      loop.Advance(TimerManager::kMinimumTimeout);
    }
    EXPECT_TRUE(IsClosedOnceSettled()) << "the connection is still open";
    ExpectNothingLeft();
    EXPECT_EQ(CountOpenDescriptors(), descriptors - 1) << "the phone's end of the connection";
  }
  EXPECT_EQ(CountInLog("No idle timer"), 0U) << logText.substr(logText.find("No idle timer"));
}

// The body would be read as a request of its own: the requests before it are answered, it is not.
TEST_F(SIPOverTCP, LengthThatCannotBeReadEndsTheStream) {
  const SIPText inner = PeerRequest("OPTIONS", 4).With("Call-ID", "inner");
  for (const std::string_view length : {"-1", "-200", "x1", "1e3"}) {
    SCOPED_TRACE(length);
    Reconnect();
    Send({PeerRequest("OPTIONS", 1).text + PeerRequest("OPTIONS", 2).text +
          PeerRequest("OPTIONS", 3).With("Content-Length", length).text + inner.text});
    const std::string answers = Await("CSeq: 2 OPTIONS").text;
    EXPECT_THAT(answers, testing::HasSubstr("CSeq: 1 OPTIONS"));
    EXPECT_THAT(answers, testing::Not(testing::HasSubstr("inner")));
    loop.Advance(kLingerMs);
    EXPECT_TRUE(AwaitClose());
  }
  ExpectNothingLeft();
}

// The stream can no longer be read, but the call that came before has yet to be answered.
TEST_F(SIPOverTCP, CallBeforeAnUnreadableRequestIsAnsweredWhenTheUserAccepts) {
  Send({PeerRequest("INVITE").text + "NOTIFY\r\n\r\n"});
  const ProtocolId call = AwaitIncomingCall();
  loop.Advance(300);
  Await(" 180 ");
  loop.Advance(2 * kLingerMs);
  Call(call).Accept();
  EXPECT_THAT(Await(" 200 ").text, testing::HasSubstr("SIP/2.0 200 OK\r\n"));
}

TEST_F(SIPOverTCP, RefusedConnectEndsTheCallWithTimerB) {
  id_ = Dial("sip:127.0.0.1:5071;transport=tcp");
  loop.Advance(32000);
  EXPECT_EQ(AwaitEndText(id_), "Timeout or transport failure");
}

}  // namespace

}  // namespace velafon::test
