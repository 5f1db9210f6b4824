#include <time.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/format.h"
#include "core/options.h"
#include "sip/stack/packet/stream_parser.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sip/support/scripted_sip_peer.h"

namespace velafon::test {
namespace {

/// Of about 700 bytes.
SIPText TypicalInvite() {
  return PeerRequest("INVITE")
      .With("Call-ID", "3848276298220188511-a84b4c76e66710@127.0.0.1")
      .With("Max-Forwards", "70")
      .With("User-Agent", "Example-Softphone/4.2")
      .With("Allow", "INVITE, ACK, CANCEL, BYE, OPTIONS")
      .With("Supported", "replaces")
      .With("Record-Route", "<sip:proxy.example.org;lr;ftag=peer>")
      .WithBody(
          AudioSDP("0 8 101") +
          "a=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
          "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=ptime:20\r\na=sendrecv\r\n");
}

class CountingSink final : private IStreamParserSIPSink {
 public:
  CountingSink() { parser.SetSink(*this); }

  CStreamParserSIP parser;
  int64_t messages = 0;

 private:
  bool OnEventInParser(bool error) override {
    messages += !error && parser.MakePacket()->GetSDP() ? 1 : 0;
    parser.Reset(/*clearStreamBuffer=*/true);
    return !error;
  }

  std::optional<IPAddressPort> GetPeerAddress() const override { return std::nullopt; }
};

/// With the copy of the datagram and the destruction of the message.
void ParseInvite(benchmark::State& state) {
  const SIPText invite = TypicalInvite();
  CountingSink sink;
  for ([[maybe_unused]] auto iteration : state) {
    BinDataEvent datagram(ToBytes(AsBytes(invite.text)));
    sink.parser.ProcessBinData(datagram);
  }
  if (sink.messages != state.iterations()) {
    state.SkipWithError("The INVITE was refused");
  }
  state.counters["bytes"] = static_cast<double>(invite.text.size());
}
BENCHMARK(ParseInvite)->Unit(benchmark::kMicrosecond);

/// The processor time of the calling thread, in microseconds.
double ThreadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

/// From socket to socket, while the phone finds its own address as it does by default. The time
/// includes the wake-up of the socket's polling thread and of the loop; "loop_cpu_median_us" is
/// the loop thread's own work in it: the peer's send and read, and the stack's path between them.
void InviteToTrying(benchmark::State& state) {
  BareSIPPhone phone;
  phone.Start();
  ScriptedSIPPeer peer(phone.loop);
  std::vector<double> microseconds;
  std::vector<double> loopMicroseconds;
  for ([[maybe_unused]] auto iteration : state) {
    const std::string callId = std::to_string(microseconds.size());
    const SIPText invite = TypicalInvite().With("Call-ID", callId);
    const double loopStart = ThreadMicroseconds();
    const auto start = std::chrono::steady_clock::now();
    peer.Post(invite);
    const SIPText trying = peer.Await();
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    loopMicroseconds.push_back(ThreadMicroseconds() - loopStart);
    state.SetIterationTime(taken.count());
    microseconds.push_back(taken.count() * 1e6);

    BareSIPPhone::Call(phone.AwaitIncomingCall()).Reject();
    peer.Tell(PeerRequest("ACK", 1, peer.TakeOne().Tag("To")).With("Call-ID", callId));
    phone.loop.Advance(5000);
    if (trying.Kind() != "100") {
      state.SkipWithError("No 100 came");
    }
  }
  std::ranges::sort(microseconds);
  std::ranges::sort(loopMicroseconds);
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
  state.counters["loop_cpu_median_us"] = loopMicroseconds[loopMicroseconds.size() / 2];
}
BENCHMARK(InviteToTrying)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

/// A call rings while a flood of OPTIONS over UDP holds the ceiling of transactions; then 6,000
/// CANCELs that share the call's Call-ID, CSeq number and From tag but each name another
/// Request-URI, or each still name the INVITE through a URL parameter that it lacks, so that none
/// is a copy of another. The server transactions alive after them, and the loop's processor time
/// for the first and the last 1,000 of them.
void CancelsAtTheCeiling(benchmark::State& state) {
  constexpr size_t kCeiling = CProtocolSIPTransactionManager::kMaxServerTransactions;
  constexpr size_t kCancels = 6000;
  constexpr size_t kBatch = 100;  // what the phone's receive buffer holds at once
  struct Form {
    const char* counter;
    const char* uri;
  };
  for ([[maybe_unused]] auto iteration : state) {
    for (const Form form : {Form{"", "CANCEL sip:phone-%zu@127.0.0.1"},
                            Form{"naming_invite_", "CANCEL sip:phone@127.0.0.1;x=%zu"}}) {
      BareSIPPhone phone;
      GetOptions().Service1 &= ~kLoggingOn;
      phone.Start();
      ScriptedSIPPeer peer(phone.loop);
      peer.Ask(PeerRequest("INVITE"));
      phone.AwaitIncomingCall();
      for (size_t sent = 0; sent < kCeiling + kBatch;) {
        for (const size_t end = sent + kBatch; sent < end; ++sent) {
          peer.Post(PeerRequest("OPTIONS").With("Call-ID", "flood-" + std::to_string(sent)));
        }
        peer.Take();
      }
      std::vector<double> batchMicroseconds;
      for (size_t sent = 0; sent < kCancels;) {
        const double start = ThreadMicroseconds();
        for (const size_t end = sent + kBatch; sent < end; ++sent) {
          peer.Post(PeerRequest("CANCEL").Replacing("CANCEL sip:phone@127.0.0.1",
                                                    Format(form.uri, sent)));
        }
        peer.Take();
        batchMicroseconds.push_back(ThreadMicroseconds() - start);
      }
      const auto thousand = [&](auto from) {
        return std::accumulate(from, from + 1000 / kBatch, 0.0) / 1000;
      };
      const std::string prefix = form.counter;
      state.counters[prefix + "server_transactions_after"] = static_cast<double>(
          CProtocolSIPTransactionManager::GetInstance()->GetServerTransactionCount());
      state.counters[prefix + "first_1000_ms"] = thousand(batchMicroseconds.begin());
      state.counters[prefix + "last_1000_ms"] = thousand(batchMicroseconds.end() - 1000 / kBatch);
    }
    state.counters["ceiling"] = kCeiling;
  }
}
BENCHMARK(CancelsAtTheCeiling)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velafon::test
