#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/local_address.h"
#include "core/protocol_driver_timer.h"
#include "core/protocol_tcp.h"
#include "core/protocol_tcp_connection_server.h"
#include "core/protocol_udp.h"
#include "platform/route_source.h"
#include "platform/standalone_message_loop.h"

namespace velafon {
namespace {

constexpr uint32_t kForeverMs = 60000;

class CountingEntity : public Entity {
 public:
  explicit CountingEntity(Protocol& protocol) : Entity(protocol, kFirstState, {EVENT_BIN_DATA}) {}

  int64_t count = 0;

 private:
  const StateTableEntry* GetStateTable() const override {
    static constexpr StateTableEntry kTable[] = {
        Row<&CountingEntity::OnData>(kFirstState, EVENT_BIN_DATA),
        MakeStateTableEnd(),
    };
    return kTable;
  }

  bool OnData(EventPtr& /*event*/) {
    ++count;
    return true;
  }
};

struct Stack {
  Stack() { driver.Start(); }

  void RunUntilCounted(int64_t count) {
    while (counter.count < count) {
      loop.RunOne(kForeverMs);
    }
  }

  StandaloneMessageLoop loop;
  ProtocolDriverTimer driver;
  Protocol& top = *driver.Attach(std::make_unique<Protocol>("Top"));
  CountingEntity& counter = top.AddEntity<CountingEntity>(top);
};

void EventsThroughThreeProtocols(benchmark::State& state) {
  constexpr int kBatch = 100;
  Stack stack;
  Protocol& middle = *stack.driver.Attach(std::make_unique<Protocol>("Middle"));
  Protocol& bottom = *stack.driver.Attach(std::make_unique<Protocol>("Bottom"));
  Protocol::Stack(stack.top, middle);
  Protocol::Stack(middle, bottom);
  while (state.KeepRunningBatch(kBatch)) {
    for (int i = 0; i < kBatch; ++i) {
      bottom.PostFromBelow(std::make_unique<BinDataEvent>());
    }
    stack.RunUntilCounted(stack.counter.count + kBatch);
  }
  state.SetItemsProcessed(stack.counter.count);
}
BENCHMARK(EventsThroughThreeProtocols);

void LoopbackDatagramToEntity(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Stack stack;
  auto& udp = *stack.driver.Attach(std::make_unique<ProtocolUDP>(0, "UDP", false));
  Protocol::Stack(stack.top, udp);
  const IPAddressPort self{INADDR_LOOPBACK, udp.GetLocalAddress().port};
  std::vector<double> microseconds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    stack.top.SendDown(std::make_unique<BinDataEvent>(Bytes(200), self));
    stack.RunUntilCounted(stack.counter.count + 1);
    microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::ranges::sort(microseconds);
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
}
BENCHMARK(LoopbackDatagramToEntity)->UseRealTime()->Unit(benchmark::kMicrosecond);

long CountSleeps() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

constexpr int kConnectPatienceMs = 1000;

Socket Listen(int backlog) {
  Socket socket;
  socket.Open(SocketType::kStream);
  socket.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 0}));
  socket.Listen(backlog);
  return socket;
}

/// Every kind of socket, none of which hears anything: a datagram socket, a server, a connection
/// whose peer says nothing, and a connect that a peer with a full backlog leaves unanswered.
// Every message names the host's addresses, so asking must not cost a dump of the kernel's tables.
void LocalAddresses(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetLocalAddresses());
  }
}
BENCHMARK(LocalAddresses)->Unit(benchmark::kMicrosecond);

// Every message the phone sends over UDP names the address from which the kernel reaches its peer.
void RouteToAPeer(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetRouteSourceAddress(INADDR_LOOPBACK + 1, 5060));
  }
}
BENCHMARK(RouteToAPeer)->Unit(benchmark::kMicrosecond);

void IdleSocketsAndDriver(benchmark::State& state) {
  Stack stack;
  stack.driver.Attach(std::make_unique<ProtocolUDP>(0, "UDP", false));
  stack.driver.Attach(std::make_unique<ProtocolTCPConnectionServer>(0, "TCP"));
  const Socket silent = Listen(1);
  const Socket deaf = Listen(0);
  Socket fillsTheBacklog;
  fillsTheBacklog.Open(SocketType::kStream);
  fillsTheBacklog.Connect(deaf.GetLocalName());
  // Once it has the only place in the backlog, the protocol's connect below goes unanswered.
  pollfd connected{fillsTheBacklog.GetDescriptor(), POLLOUT, 0};
  poll(&connected, 1, kConnectPatienceMs);
  for (const Socket* peer : {&silent, &deaf}) {
    const IPAddressPort address = SockaddrToIPAddressPort(peer->GetLocalName());
    stack.driver.Attach(std::make_unique<ProtocolTCP>(0, "Connection"))->Connect(address);
  }
  while (stack.loop.RunOne(100)) {
  }
  for (auto _ : state) {
    const long before = CountSleeps();
    stack.loop.RunOne(2000);
    // One sleep is this thread's own wait.
    state.counters["wake_ups"] = static_cast<double>(CountSleeps() - before - 1);
  }
}
BENCHMARK(IdleSocketsAndDriver)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velafon
