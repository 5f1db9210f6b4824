#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <array>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "core/connection_budget.h"
#include "core/format.h"
#include "core/orderly_close.h"
#include "core/protocol_driver.h"
#include "core/protocol_tcp.h"
#include "core/protocol_tcp_connection_server.h"
#include "core/protocol_udp.h"
#include "core/socket_error_event.h"
#include "core/socket_tcp_stream.h"
#include "tests/support/core_services.h"
#include "tests/support/falls_silent.h"
#include "tests/support/kernel_buffers.h"
#include "tests/support/recording_protocol.h"

namespace velafon {
namespace {

using test::MakePacket;
using testing::ElementsAre;

constexpr uint32_t kPort = 4000;
// As long as a settling loop waits for more.
constexpr uint32_t kQuietMs = 20;
constexpr IPAddressPort kPeer{INADDR_LOOPBACK, kPort};

void Await(const Socket& socket, short events) {
  pollfd entry{socket.GetDescriptor(), events};
  ASSERT_EQ(poll(&entry, 1, test::kPatienceMs), 1);
}

Socket Dial(uint32_t port) {
  Socket socket;
  socket.Open(SocketType::kStream);
  socket.Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, port}));
  Await(socket, POLLOUT);
  return socket;
}

void Reset(Socket& socket) {
  const linger abortive{1, 0};
  setsockopt(socket.GetDescriptor(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  socket.Close();
}

struct TransportTest : testing::Test, test::CoreServices {
  template <typename T, typename... Arguments>
  T& Add(Arguments... arguments) {
    T& protocol = *driver.Attach(std::make_unique<T>(arguments...));
    Protocol::Stack(user, protocol);
    return protocol;
  }

  /// What the user has heard once there are `count` events, after which the loop must fall silent.
  std::vector<std::string> Heard(size_t count) {
    EXPECT_TRUE(loop.RunUntil([&] { return user.events.size() >= count; }));
    EXPECT_TRUE(test::FallsSilent(loop, kQuietMs)) << "the loop is woken again and again";
    std::vector<std::string> heard;
    for (const EventPtr& event : user.events) {
      heard.push_back(Describe(*event));
    }
    return heard;
  }

  static std::string Describe(const Event& event) {
    if (event.GetType() == EVENT_BIN_DATA) {
      return std::string(AsText(event.As<BinDataEvent>().data));
    }
    if (event.GetType() == EVENT_SOCKET_ERROR) {
      return Format("unsent %u", event.As<SocketErrorEvent>().cookie);
    }
    switch (event.GetCode()) {
      case TCP_EVENT_CONNECT_RESULT:
        return event.As<TCPConnectResultEvent>().success ? "connected" : "failed";
      case TCP_EVENT_ERROR:
        return Ended(event.As<TCPErrorEvent>().error);
      default:
        return "new";
    }
  }

  static std::string Ended(int error) { return Format("ended %d", error); }

  test::RecordingProtocol user;
};

using UDPTest = TransportTest;

TEST_F(UDPTest, GoesOnAfterEmptyDatagramsAndTakesTheLargestWhole) {
  Add<ProtocolUDP>(kPort, "UDP", true);
  // What one IPv4 datagram can carry: 65,535 octets less the IP and UDP headers.
  const std::string largest(65507, 'x');
  for (const std::string& data : {std::string(), largest, std::string("last")}) {
    user.SendDown(MakePacket(data, kPeer));
  }
  EXPECT_THAT(Heard(2), ElementsAre(largest, "last"));
  EXPECT_EQ(user.events[1]->As<BinDataEvent>().peer, kPeer);
}

TEST_F(UDPTest, ReportsWhatItCannotSendAndNeverSharesItsPort) {
  auto& udp = Add<ProtocolUDP>(kPort, "UDP", true);
  EXPECT_FALSE(ProtocolUDP(kPort, "Second", true).HasSocket());
  user.SendDown(MakePacket("no peer"));
  EventPtr packet = MakePacket("no route", {0xC0000207, 9});
  packet->As<BinDataEvent>().cookie = 77;
  user.SendDown(std::move(packet));
  udp.SetDefaultRemote(kPeer);
  user.SendDown(MakePacket("default"));
  EXPECT_THAT(Heard(2), ElementsAre("unsent 77", "default"));
}

TEST_F(UDPTest, NotificationForADestroyedSocketDoesNotReachItsSuccessor) {
  const ProtocolUDP keepsTheListAlive(0, "Other", false);
  auto& first = Add<ProtocolUDP>(kPort, "First", true);
  loop.RunPending();
  user.SendDown(MakePacket("lost", kPeer));
  ASSERT_TRUE(loop.AwaitPost()) << "the news of the datagram";
  driver.Detach(first);
  ASSERT_TRUE(Add<ProtocolUDP>(kPort, "Second", true).HasSocket());
  user.SendDown(MakePacket("kept", kPeer));
  EXPECT_THAT(Heard(1), ElementsAre("kept"));
}

TEST_F(UDPTest, FloodStaysInTheKernelWhileNobodyReads) {
  Protocol stalled("Stalled");
  ProtocolUDP udp(kPort, "UDP", false);
  Protocol::Stack(stalled, udp);
  for (int round = 0; round < 15; ++round) {
    for (int i = 0; i < 100; ++i) {
      stalled.SendDown(MakePacket("x", kPeer));
    }
    loop.Settle();
  }
  size_t queued = 0;
  for (; stalled.PopFromBelow(); ++queued) {
  }
  EXPECT_LT(queued, 1100);
  loop.Advance(10);
  EXPECT_TRUE(loop.RunUntil([&] { return !stalled.IsIdle(); }));
}

struct TCPTest : TransportTest {
  /// A `receiveBuffer` other than 0 narrows the window that the peer gives, so that what it has
  /// yet to read waits in the phone rather than in the kernel.
  ProtocolTCP& Connect(int receiveBuffer = 0) {
    listener.Open(SocketType::kStream);
    if (receiveBuffer != 0) {
      EXPECT_EQ(setsockopt(listener.GetDescriptor(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer,
                           sizeof(receiveBuffer)),
                0);
    }
    listener.Bind(IPAddressPortToSockaddr(kPeer));
    listener.Listen(1);
    auto& tcp = Add<ProtocolTCP>(0, "TCP");
    EXPECT_TRUE(tcp.Connect(kPeer));
    EXPECT_EQ(tcp.GetPeerIPAddress(), kPeer);
    Await(listener, POLLIN);
    listener.Accept(peer);
    return tcp;
  }

  /// Reads in small pieces, between the loop's tasks, up to the end of the stream.
  std::string ReadToEnd() {
    std::string data;
    EXPECT_TRUE(loop.RunUntil([&] {
      std::array<uint8_t, 30000> buffer;
      const TransferResult result = peer.Receive(buffer);
      data += AsText(ByteView(buffer).first(result.size));
      return result.size == 0 && !result.WouldBlock();
    }));
    return data;
  }

  std::string SendMegabytes(int count) {
    std::string sent;
    for (int i = 0; i < count * 10; ++i) {
      const std::string packet = std::to_string(i) + std::string(100000, static_cast<char>(i));
      user.SendDown(MakePacket(packet));
      sent += packet;
    }
    return sent;
  }

  static constexpr int kNarrowWindow = 4096;

  Socket listener;
  Socket peer;
};

// Two megabytes, and their bookkeeping, are just within what may wait on a connection.
TEST_F(TCPTest, TwoMegabytesReachASlowReaderEvenAfterTheProtocolIsGone) {
  ProtocolTCP& tcp = Connect(kNarrowWindow);
  std::string sent = SendMegabytes(1);
  EXPECT_THAT(Heard(1), ElementsAre("connected"));
  sent += SendMegabytes(1);
  peer.Send(AsBytes("unread input must not reset the connection"));
  tcp.MarkDead();
  loop.RunPending();
  EXPECT_TRUE(ReadToEnd() == sent);
}

TEST_F(TCPTest, PeerThatNeverReadsEndsTheConnectionAtTheCap) {
  Connect();
  Heard(1);
  SendMegabytes(30);
  EXPECT_THAT(Heard(2), ElementsAre("connected", Ended(ENOBUFS)));
}

// Others hold all that the work of connections may hold together, each a little.
struct OthersHoldTheCeiling {
  static std::vector<Ref<ConnectionBudget>> MakeBudgets() {
    std::vector<Ref<ConnectionBudget>> budgets(1000);
    for (Ref<ConnectionBudget>& budget : budgets) {
      budget = MakeRef<ConnectionBudget>();
    }
    return budgets;
  }

  std::vector<Ref<ConnectionBudget>> others = MakeBudgets();
  ConnectionBudget::Charge held{others.front(), ConnectionBudget::kTotalCapacity};
};

// While the ceiling is reached, a connection that holds more than its part reads nothing until its
// peer has taken enough of the answers; a peer that takes none for the stall time loses the
// connection.
TEST_F(TCPTest, ConnectionOverItsPartReadsWhenItsAnswersLeaveAndEndsWhenTheyStay) {
  const test::NarrowKernelBuffers narrow;
  ProtocolTCP& tcp = Connect(kNarrowWindow);
  Heard(1);
  const OthersHoldTheCeiling others;
  SendMegabytes(1);
  loop.Settle();
  ASSERT_TRUE(tcp.GetBudget().IsOverShare());
  ASSERT_FALSE(tcp.GetBudget().IsSpent());
  peer.Send(AsBytes("first"));
  ASSERT_TRUE(loop.AwaitPost()) << "the news of the data";
  loop.Settle();
  loop.Advance(SocketTCPStream::kStalledTimeoutMs - 1);
  loop.Settle();
  EXPECT_THAT(user.events, testing::SizeIs(1)) << "nothing read, nothing ended";

  // The peer reads until the answers that wait are within the connection's part.
  EXPECT_TRUE(loop.RunUntil([&] {
    std::array<uint8_t, 4096> buffer;
    peer.Receive(buffer);
    return user.events.size() == 2;
  }));
  EXPECT_THAT(Heard(2), ElementsAre("connected", "first"));
  EXPECT_FALSE(tcp.GetBudget().IsOverShare());
  SendMegabytes(1);
  loop.Settle();
  peer.Send(AsBytes("second"));
  loop.Advance(SocketTCPStream::kStalledTimeoutMs - 1);
  loop.Settle();
  EXPECT_THAT(user.events, testing::SizeIs(2));
  // The stall counts from the last answers that the kernel took. On a busy machine they may leave
  // once the clock has moved on, in the turns that follow, so the end comes within a stall's time
  // of those turns, on the test's clock.
  constexpr uint32_t kStepMs = 250;
  for (uint32_t waited = 0;
       user.events.size() < 3 && waited <= 2 * SocketTCPStream::kStalledTimeoutMs;
       waited += kStepMs) {
    loop.Advance(waited == 0 ? 1 : kStepMs);
    loop.Settle();
  }
  EXPECT_THAT(Heard(3), ElementsAre("connected", "first", Ended(ENOBUFS)));
}

// Reads that wait to be worked on, as when the driver's tick is posted behind other sockets' news,
// hold the connection back as the work that they bring about would: a read is some dozen times
// smaller than that work, so counting only its octets would let each connection take in many
// times its budget's worth. Once they are worked on, the rest comes whole and in order.
TEST_F(TCPTest, ReadsWaitingToBeWorkedOnHoldBackAsTheirWorkWould) {
  ProtocolTCP& tcp = Connect();
  Heard(1);
  user.events.clear();
  std::string sent;
  for (int i = 0; sent.size() < ConnectionBudget::kCapacity / 2; ++i) {
    sent += Format("request %d\r\n", i);
  }
  std::string unsent = sent;
  const auto send = [&] { unsent.erase(0, peer.Send(AsBytes(unsent)).size); };
  send();
  ASSERT_TRUE(loop.RunUntil([&] { return !user.events.empty(); }));
  loop.Settle();
  EXPECT_LT(user.GetData().size(), ConnectionBudget::kCapacity / 16);
  EXPECT_TRUE(tcp.GetBudget().IsHoldingBack() ||
              tcp.GetBudget().GetRoom() < ConnectionBudget::kCapacity / 16);

  std::string received;
  EXPECT_TRUE(loop.RunUntil([&] {
    received += user.GetData();
    user.events.clear();
    send();
    loop.Advance(10);  // The pause of a connection held back.
    return received.size() >= sent.size();
  }));
  EXPECT_TRUE(received == sent);
}

// While the ceiling is reached, a connection that holds nothing yet reads only what its share of
// the ceiling has room for, rather than a read whose work would take it past its share at once.
TEST_F(TCPTest, AtTheCeilingAReadIsNoLargerThanTheShareHasRoomFor) {
  ProtocolTCP& tcp = Connect();
  Heard(1);
  user.events.clear();
  const OthersHoldTheCeiling others;
  peer.Send(AsBytes(std::string(CSocketBaseCE::kReceiveBufferSize * 4, 'x')));
  ASSERT_TRUE(loop.RunUntil([&] { return !user.events.empty(); }));
  loop.Settle();
  EXPECT_LT(user.GetData().size(), CSocketBaseCE::kReceiveBufferSize / 4);
  EXPECT_TRUE(tcp.GetBudget().IsHoldingBack() || tcp.GetBudget().GetRoom() < 8192);
}

// With thousands of connections the share of the ceiling is smaller than a read's work, and a
// connection within it, such as a caller's new one, is still heard.
TEST_F(TCPTest, AtTheCeilingAConnectionWithinItsShareIsHeardAmongThousands) {
  Connect();
  Heard(1);
  user.events.clear();
  const OthersHoldTheCeiling others;
  std::vector<Ref<ConnectionBudget>> more(2000);
  for (Ref<ConnectionBudget>& budget : more) {
    budget = MakeRef<ConnectionBudget>();
  }
  // A real INVITE with its session description, about a kilobyte, in one read.
  const std::string invite = "INVITE sip:phone@192.0.2.1 SIP/2.0\r\n" + std::string(1100, 'x');
  peer.Send(AsBytes(invite));
  EXPECT_THAT(Heard(1), ElementsAre(invite));
}

// Past the limit over all connections, a connection over its part that would queue more answers
// ends, while at the ceiling below that limit it still queues them.
TEST_F(TCPTest, PastTheTotalLimitAConnectionOverItsPartEndsRatherThanQueueMore) {
  for (const size_t othersHold :
       {ConnectionBudget::kTotalCapacity, ConnectionBudget::kTotalLimit}) {
    const bool beyond = othersHold == ConnectionBudget::kTotalLimit;
    SCOPED_TRACE(beyond ? "at the limit" : "at the ceiling");
    user.events.clear();
    ProtocolTCP& tcp = Connect();
    Heard(1);
    OthersHoldTheCeiling others;
    others.held.Resize(othersHold);
    const ConnectionBudget::Charge overItsPart(Ref(&tcp.GetBudget()), size_t{64} << 10);
    user.SendDown(MakePacket("answer"));
    loop.Settle();
    EXPECT_EQ(tcp.IsConnected(), !beyond);
    EXPECT_THAT(Heard(beyond ? 2 : 1).back(), beyond ? Ended(ENOBUFS) : "connected");
    tcp.MarkDead();
    listener.Close();
    peer.Close();
    loop.Settle();
  }
}

// A peer that takes nothing of what waits for it loses the connection after the stall time, even
// when what waits is within the connection's budget and its share: it would otherwise hold it for
// the whole idle time.
TEST_F(TCPTest, PeerThatTakesNothingForTheStallTimeEndsTheConnectionWithinItsBudget) {
  const test::NarrowKernelBuffers narrow;
  ProtocolTCP& tcp = Connect(kNarrowWindow);
  Heard(1);
  SendMegabytes(1);
  loop.Settle();
  ASSERT_FALSE(tcp.GetBudget().IsHoldingBack());
  loop.Advance(SocketTCPStream::kStalledTimeoutMs - 1);
  loop.Settle();
  EXPECT_THAT(user.events, testing::SizeIs(1));
  loop.Advance(1);
  EXPECT_THAT(Heard(2), ElementsAre("connected", Ended(ENOBUFS)));
}

TEST(SendQueueTest, SmallPacketsMeetTheCapWithTheMemoryTheyTake) {
  SendQueue queue;
  size_t added = 0;
  while (queue.Add(Bytes(1))) {
    ++added;
  }
  EXPECT_LT(added, SendQueue::kCapacity / sizeof(Bytes));
}

TEST_F(TCPTest, ClosedConnectionDoesNotWaitForEver) {
  ProtocolTCP& tcp = Connect(kNarrowWindow);
  Heard(1);
  // Until the kernel's buffers are full and the rest waits in the phone.
  size_t sent = 0;
  while (!tcp.HasUnwritten()) {
    sent += SendMegabytes(1).size();
    loop.Settle();
  }
  tcp.Close();
  loop.Advance(kLingerMs);
  EXPECT_LT(ReadToEnd().size(), sent);
}

TEST_F(TCPTest, RefusalIsAFailedResultThenTheEnd) {
  ASSERT_TRUE(Add<ProtocolTCP>(0, "TCP").Connect(kPeer));
  EXPECT_THAT(Heard(2), ElementsAre("failed", Ended(ECONNREFUSED)));
  EXPECT_FALSE(Add<ProtocolTCP>(0, "TCP").Connect({0xC0000207, kPort}));
  EXPECT_FALSE(Add<ProtocolTCP>(0, "TCP").Connect({0, kPort}));
  EXPECT_EQ(Heard(2).size(), 2);
}

TEST_F(TCPTest, PeerThatSpeaksFirstAndClosesIsHeardInOrder) {
  Connect();
  peer.Send(AsBytes("hello"));
  peer.Close();
  EXPECT_THAT(Heard(3), ElementsAre("connected", "hello", Ended(0)));
}

TEST_F(TCPTest, PeerThatClosesItsSendingSideStillGetsTheAnswer) {
  ProtocolTCP& tcp = Connect();
  peer.Send(AsBytes("question"));
  shutdown(peer.GetDescriptor(), SHUT_WR);
  EXPECT_THAT(Heard(3), ElementsAre("connected", "question", Ended(0)));
  user.SendDown(MakePacket("answer"));
  ProtocolDriver::RunUntilIdle(tcp);
  user.SendDown(MakePacket(" and more"));
  tcp.Close();
  EXPECT_EQ(ReadToEnd(), "answer and more");
}

// A layer above that answers one request a step hands its answers down over several passes; they
// leave together once the tick is done, rather than in a system call each.
TEST_F(TCPTest, WhatATickHandsDownLeavesInOneWriteWhenItEnds) {
  struct Answerer : Protocol {
    explicit Answerer(Socket& peer) : Protocol("Answerer"), peer_(peer) {}

    void Step() override {
      std::array<uint8_t, 100> buffer;
      arrivedMeanwhile = arrivedMeanwhile || peer_.Receive(buffer).size > 0;
      PopFromBelow();
      if (EventPtr answer = PopFromAbove()) {
        SendDown(std::move(answer));
      }
    }

    Socket& peer_;
    bool arrivedMeanwhile = false;
  };
  ProtocolTCP& tcp = Connect();
  Heard(1);
  Answerer& answerer = *driver.Attach(std::make_unique<Answerer>(peer));
  Protocol::Stack(answerer, tcp);
  for (const char* answer : {"one ", "two ", "three"}) {
    answerer.PostFromAbove(MakePacket(answer));
  }
  loop.RunPending();
  EXPECT_FALSE(answerer.arrivedMeanwhile);
  std::array<uint8_t, 100> buffer;
  const TransferResult result = peer.Receive(buffer);
  EXPECT_EQ(AsText(ByteView(buffer).first(result.size)), "one two three");
}

TEST_F(TCPTest, ResetComesOnceAfterTheDataAndRaisesNoSignal) {
  ProtocolTCP& tcp = Connect();
  Heard(1);
  peer.Send(AsBytes("last words"));
  Reset(peer);
  for (int i = 0; i < 3; ++i) {
    user.SendDown(MakePacket("into the void"));
  }
  ProtocolDriver::RunUntilIdle(tcp);
  EXPECT_THAT(Heard(3), ElementsAre("connected", "last words", Ended(ECONNRESET)));
  EXPECT_FALSE(tcp.IsConnected());
}

// A connection that reads nothing, for its peer has sent all or its budget holds it back, still
// learns at once that the peer has gone, and lets the descriptor go.
TEST_F(TCPTest, PeerThatGoesIsSeenAtOnceWhileNothingIsRead) {
  for (const bool budgetSpent : {false, true}) {
    SCOPED_TRACE(budgetSpent ? "budget spent" : "peer has sent all");
    user.events.clear();
    ProtocolTCP& tcp = Connect();
    Heard(1);
    ConnectionBudget::Charge spent;
    if (budgetSpent) {
      spent = ConnectionBudget::Charge(Ref(&tcp.GetBudget()), ConnectionBudget::kCapacity);
      peer.Send(AsBytes("unread"));
    } else {
      shutdown(peer.GetDescriptor(), SHUT_WR);
      Heard(2);
    }
    loop.Settle();
    Reset(peer);
    // Once the peer has closed its side, the kernel names a reset a broken pipe.
    EXPECT_THAT(Heard(budgetSpent ? 2 : 3).back(), testing::AnyOf(Ended(ECONNRESET), Ended(EPIPE)));
    EXPECT_FALSE(tcp.IsConnected());
    tcp.MarkDead();
    listener.Close();
    loop.Settle();
  }
}

// While the layer above has yet to take many of the connections handed up, the rest wait in the
// kernel's backlog, so a flood of connections that the phone cannot keep up with costs it no
// descriptors; they come up as the layer above takes them.
TEST_F(TCPTest, ServerHandsUpNoMoreConnectionsThanTheLayerAboveTakes) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  constexpr size_t kPeers = ProtocolTCPConnectionServer::kMaxUntaken + 50;
  std::vector<Socket> peers;
  for (size_t i = 0; i < ProtocolTCPConnectionServer::kMaxUntaken; ++i) {
    peers.push_back(Dial(kPort));
  }
  EXPECT_EQ(Heard(ProtocolTCPConnectionServer::kMaxUntaken).size(),
            ProtocolTCPConnectionServer::kMaxUntaken);
  // The backlog has been emptied: those that come now wait there for the layer above.
  for (size_t i = ProtocolTCPConnectionServer::kMaxUntaken; i < kPeers; ++i) {
    peers.push_back(Dial(kPort));
  }
  loop.Settle();
  EXPECT_EQ(user.events.size(), ProtocolTCPConnectionServer::kMaxUntaken);
  user.events.clear();
  EXPECT_EQ(Heard(kPeers - ProtocolTCPConnectionServer::kMaxUntaken).size(),
            kPeers - ProtocolTCPConnectionServer::kMaxUntaken);
}

TEST_F(TCPTest, SilentPeersCostNothing) {
  ProtocolTCP& answered = Connect();
  EXPECT_THAT(Heard(1), ElementsAre("connected"));

  // With its one place in the backlog taken, the peer lets our connect wait unanswered.
  Socket deaf;
  deaf.Open(SocketType::kStream);
  deaf.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, kPort + 1}));
  deaf.Listen(0);
  const Socket first = Dial(kPort + 1);
  auto& waiting = Add<ProtocolTCP>(0, "Waiting");
  ASSERT_TRUE(waiting.Connect({INADDR_LOOPBACK, kPort + 1}));
  loop.RunPending();

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(loop.RunOne(50)) << "nothing is to be done while nobody speaks";
  }
  EXPECT_EQ(user.events.size(), 1);
  EXPECT_TRUE(answered.IsConnected());
  EXPECT_FALSE(waiting.IsConnected());
  EXPECT_EQ(waiting.GetPeerIPAddress(), (IPAddressPort{INADDR_LOOPBACK, kPort + 1}));
}

TEST_F(TCPTest, OwnListeningSocketAcceptsOnceAndNeverAfterConnect) {
  auto& tcp = Add<ProtocolTCP>(0, "TCP");
  const uint32_t port = tcp.GetListeningIPAddress().port;
  user.SendDown(MakePacket("early"));
  peer = Dial(port);
  shutdown(peer.GetDescriptor(), SHUT_WR);
  EXPECT_THAT(Heard(2), ElementsAre("connected", Ended(0)));
  tcp.Close();
  EXPECT_EQ(ReadToEnd(), "early");
  EXPECT_EQ(Dial(port).TakeError(), ECONNREFUSED);
  EXPECT_EQ(Dial(Connect().GetListeningIPAddress().port).TakeError(), ECONNREFUSED);
}

TEST_F(TCPTest, AcceptedConnectionHoldsItsDataUntilLinked) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  EXPECT_FALSE(ProtocolTCPConnectionServer(kPort, "Second").IsListening());
  peer = Dial(kPort);
  peer.Send(AsBytes("setup"));
  ASSERT_THAT(Heard(1), ElementsAre("new"));

  auto& tcp = *driver.Attach(std::move(user.events[0]->As<TCPNewConnectionEvent>().connection));
  tcp.SetConnectionTag(7);
  Protocol::Stack(user, tcp);
  ASSERT_THAT(Heard(2), ElementsAre("new", "setup"));
  EXPECT_EQ(user.events[1]->GetTag(), 7);
}

// The layer above that asks for what has arrived, as the cap on silent connections does before it
// judges one, gets at once what came before it was linked, and then what the socket holds.
TEST_F(TCPTest, TakingInWhatHasArrivedHandsUpWhatWasHeldFirst) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  peer = Dial(kPort);
  peer.Send(AsBytes("held"));
  ASSERT_THAT(Heard(1), ElementsAre("new"));
  auto& tcp = *driver.Attach(std::move(user.events[0]->As<TCPNewConnectionEvent>().connection));
  user.events.clear();
  peer.Send(AsBytes(" and late"));
  // No step of the driver comes between.
  Protocol::Stack(user, tcp);
  tcp.TakeInArrived();
  EXPECT_EQ(user.GetData(), "held and late");
}

// A peer that finds the backlog full waits a second for its next try.
TEST_F(TCPTest, ServerEmptiesTheBacklogAtEachWake) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  loop.RunPending();
  constexpr size_t kWaiting = 6;  // Fewer than one wake takes.
  std::vector<Socket> peers;
  for (size_t i = 0; i < kWaiting; ++i) {
    peers.push_back(Dial(kPort));
  }
  ASSERT_TRUE(loop.RunOne(test::kPatienceMs));
  ProtocolDriver::RunUntilIdle(user);
  EXPECT_EQ(user.events.size(), kWaiting);
}

// A burst of callers within the backlog waits for the server; none has its SYN dropped.
TEST_F(TCPTest, BurstOfConnectionsWaitsInTheBacklog) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  constexpr size_t kBurst = 100;
  std::vector<Socket> peers(kBurst);
  std::vector<pollfd> entries;
  for (Socket& caller : peers) {
    caller.Open(SocketType::kStream);
    caller.Connect(IPAddressPortToSockaddr(kPeer));
    entries.push_back({caller.GetDescriptor(), POLLOUT, 0});
  }
  // The loop stands still, so only the backlog holds the connections.
  for (pollfd& entry : entries) {
    ASSERT_EQ(poll(&entry, 1, test::kPatienceMs), 1);
  }
  EXPECT_EQ(Heard(kBurst).size(), kBurst);
}

// Connections whose peers have already gone fill no more than a short backlog, so a caller that
// comes after hundreds of them is taken in after a bounded few; those refused meanwhile try again
// as TCP has them, and the caller's own SYN, dropped while the backlog is full, is sent again.
TEST_F(TCPTest, CallerAfterAChurnWaitsBehindABoundedBacklog) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  constexpr size_t kChurned = 400;
  {
    std::vector<Socket> churned(kChurned);
    for (Socket& gone : churned) {
      gone.Open(SocketType::kStream);
      gone.Connect(IPAddressPortToSockaddr(kPeer));
    }
    // The loop stands still meanwhile: only the kernel holds them, until their peers close.
    std::vector<pollfd> entries;
    for (const Socket& gone : churned) {
      entries.push_back({gone.GetDescriptor(), POLLOUT, 0});
    }
    poll(entries.data(), entries.size(), 100);
  }
  Socket caller;
  caller.Open(SocketType::kStream);
  caller.Connect(IPAddressPortToSockaddr(kPeer));
  const IPAddressPort callerAddress = SockaddrToIPAddressPort(caller.GetLocalName());
  size_t before = 0;
  for (bool found = false; !found;) {
    ASSERT_TRUE(loop.RunUntil([&] { return !user.events.empty(); }))
        << "the caller's connection never came after " << before << " others";
    ProtocolDriver::RunUntilIdle(user);
    for (EventPtr& event : std::exchange(user.events, {})) {
      const auto& arrived = event->As<TCPNewConnectionEvent>();
      found = found || arrived.connection->GetPeerIPAddress() == callerAddress;
      before += found ? 0 : 1;
    }
  }
  // The kernel keeps one more than the backlog it is asked for.
  EXPECT_LE(before, 129u) << "connections handed up before the caller's";
  Await(caller, POLLOUT);
}

// Out of descriptors, the listener rests rather than being woken at once again, so the loop
// settles, and the waiting connection is taken once the rest is over.
TEST_F(TCPTest, ServerWithoutDescriptorsRestsAndThenAccepts) {
  Add<ProtocolTCPConnectionServer>(kPort, "Server");
  const ProtocolUDP startsTheDataThread(0, "UDP", false);
  peer = Dial(kPort);
  Heard(1);
  const Socket second = Dial(kPort);
  rlimit usual{};
  getrlimit(RLIMIT_NOFILE, &usual);
  const rlimit none{0, usual.rlim_max};
  setrlimit(RLIMIT_NOFILE, &none);
  loop.Settle();
  setrlimit(RLIMIT_NOFILE, &usual);
  loop.Advance(10);
  EXPECT_THAT(Heard(2), ElementsAre("new", "new"));
}

}  // namespace
}  // namespace velafon
