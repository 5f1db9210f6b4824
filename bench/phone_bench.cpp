// The real program with its window open, on a real sound server; and its address book.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/address_book/address_book_store.h"
#include "app/address_book/dlg_address_book.h"
#include "app/directory/dlg_ils_directory.h"
#include "app/main_window/control_ids.h"
#include "asn1/codec/tpkt.h"
#include "core/format.h"
#include "core/options.h"
#include "directory/ldap/ldap_port.h"
#include "h323/q931/message.h"
#include "h323/q931/message_type.h"
#include "h323/transport_address.h"
#include "platform/socket.h"
#include "sip/message/host_port.h"
#include "sip/stack/transaction/transaction_manager.h"
#include "tests/asn1/support/recorded_messages.h"
#include "tests/h323/call/scripted_peer.h"
#include "tests/sip/support/sipp.h"
#include "tests/sound/sound_room.h"
#include "tests/support/kernel_buffers.h"
#include "tests/support/paths.h"
#include "tests/support/peer_program.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"
#include "tests/support/scratch_files.h"
#include "tests/system/support/phone_program.h"
#include "tests/system/support/x_desktop.h"

namespace velafon {
namespace {

using namespace std::chrono_literals;

// How long a peer waits for the connection it has begun: long enough for a SYN that the phone's
// full backlog dropped to be sent again (RFC 6298, 5), as a real peer's is.
constexpr int kConnectPatienceMs = 3000;

struct Workplace {
  test::PeerProgram StartPhone(std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), test::BuildPath("velafon"));
    return test::PeerProgram(std::move(arguments), GetPhoneSetup());
  }

  test::PeerSetup GetPhoneSetup() const {
    test::PeerSetup setup{.environment = room.Environment()};
    // Without the extra buffering that the tests allow themselves.
    setup.environment.insert(setup.environment.end(),
                             {"PULSE_LATENCY_MSEC", desktop.Environment()});
    return setup;
  }

  test::SoundRoom room;
  test::XDesktop desktop;
};

void Measure(benchmark::State& state, const test::PeerProgram& phone) {
  const pid_t process = phone.GetProcessId();
  test::MeasureLoad(process, 3s);  // Lets it settle.
  for (auto _ : state) {
    state.counters["core_percent"] = test::MeasureLoad(process, 10s);
    state.counters["anonymous_MB"] = test::GetAnonymousMegabytes(process);
  }
}

void StartUntilListening(benchmark::State& state) {
  const Workplace workplace;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    test::PeerProgram phone = workplace.StartPhone();
    if (!phone.WaitForTcpPort(kCallSignallingPort) || !phone.WaitForUdpPort(kDefaultSIPPort)) {
      state.SkipWithError("the phone does not listen");
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
  }
}
BENCHMARK(StartUntilListening)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void Idle(benchmark::State& state) {
  const Workplace workplace;
  Measure(state, workplace.StartPhone());
}
BENCHMARK(Idle)->Iterations(1)->Unit(benchmark::kSecond);

void InACall(benchmark::State& state) {
  constexpr int kVoice = 440;
  Workplace workplace;
  const test::Sipp echo(test::SippScenario().Answer().ExpectBye());
  workplace.room.Speak(kVoice);
  const test::PeerProgram phone = workplace.StartPhone({echo.GetURL()});
  if (!workplace.room.Hears(kVoice)) {
    state.SkipWithError("the call has no sound");
  }
  Measure(state, phone);
}
BENCHMARK(InACall)->Iterations(1)->Unit(benchmark::kSecond);

/// A request of the caller at 127.0.0.1:`ownPort` in the call `callId`, without its blank line
/// and, unless it is an INVITE, without its Content-Length. The branch is that of the CSeq number.
std::string CallRequest(std::string_view method, int cseq, std::string_view toTag,
                        std::string_view callId, uint16_t ownPort, uint16_t calleePort) {
  const std::string uri = Format("sip:callee@127.0.0.1:%u", calleePort);
  return Format(
      "%s %s SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%u;branch=z9hG4bK%s-%d-%s\r\n"
      "Max-Forwards: 70\r\nFrom: <sip:bench@127.0.0.1:%u>;tag=%s\r\nTo: <%s>%s%s\r\n"
      "Call-ID: %s\r\nCSeq: %d %s\r\nContact: <sip:bench@127.0.0.1:%u>\r\n",
      method, uri, ownPort, callId, cseq, method, ownPort, callId, uri,
      toTag.empty() ? "" : ";tag=", toTag, callId, cseq, method, ownPort);
}

/// The offer of every call, with the headers that introduce it.
std::string Sdp() {
  const std::string body =
      "v=0\r\no=bench 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
      "m=audio 40000 RTP/AVP 0 8\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n";
  return Format("Content-Type: application/sdp\r\nContent-Length: %zu\r\n\r\n%s", body.size(),
                body);
}

/// The value of a header of `message`, empty if it has none.
std::string_view HeaderOf(std::string_view message, std::string_view name) {
  const size_t start = message.find(Format("\r\n%s: ", name));
  if (start == std::string_view::npos) {
    return {};
  }
  const std::string_view rest = message.substr(start + name.size() + 4);
  return rest.substr(0, rest.find("\r\n"));
}

std::string TagOf(std::string_view response) {
  const std::string_view to = HeaderOf(response, "To");
  const size_t tag = to.find(";tag=");
  return tag == std::string_view::npos
             ? ""
             : std::string(to.substr(tag + 5, to.find(';', tag + 5) - tag - 5));
}

void SendDatagram(Socket& socket, std::string text, uint16_t calleePort) {
  if (text.find("Content-Length") == std::string::npos) {
    text += "Content-Length: 0\r\n\r\n";
  }
  socket.SendTo(AsBytes(text), IPAddressPortToSockaddr({INADDR_LOOPBACK, calleePort}));
}

template <typename Number>
double Median(std::vector<Number> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : static_cast<double>(values[values.size() / 2]);
}

/// A SIP user agent at 127.0.0.1:`port` that calls the one under test and times its answers from
/// outside its process, window and sound included.
class TimingCaller {
 public:
  explicit TimingCaller(uint16_t calleePort, uint16_t port = 5070)
      : calleePort_(calleePort), port_(port) {
    socket_.Open(SocketType::kDatagram);
    socket_.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, port_}));
  }

  struct Timings {
    double firstResponseMs = 0;
    double answerMs = 0;
    double byeMs = 0;
  };

  /// An INVITE that rings, then a CANCEL: how soon the first response comes. None if it fails.
  /// With `repeat` the INVITE is sent again as Timer A has it (RFC 3261, 17.1.1.2), as over a
  /// network that may lose it, and the time runs from its first sending.
  std::optional<double> Ring(bool repeat = false) {
    ++call_;
    const std::string invite = Request("INVITE", 1, "") + Sdp();
    Send(invite);
    const auto first =
        repeat ? Await("INVITE", false, &invite, kLongPatienceMs) : Await("INVITE", false);
    // The CANCEL has the INVITE's branch (RFC 3261, 9.1).
    Send(Request("CANCEL", 1, "").replace(Request("CANCEL", 1, "").find("-CANCEL"), 7, "-INVITE"));
    const auto terminated = Await("INVITE", true);
    if (!first || !terminated) {
      return std::nullopt;
    }
    const std::string ack = Request("ACK", 1, TagOf(terminated->second));
    Send(std::string(ack).replace(ack.find("-ACK"), 4, "-INVITE"));
    return first->first;
  }

  /// One call: INVITE, ACK on the 200, `during` while it lasts, then BYE. None if it fails.
  std::optional<Timings> Call(const std::function<void()>& during = [] {}) {
    ++call_;
    Timings timings;
    const auto trying = Ask(Request("INVITE", 1, "") + Sdp(), "INVITE", false);
    const auto answer = trying ? Await("INVITE", true) : std::nullopt;
    if (!answer || answer->second.find("SIP/2.0 200") != 0) {
      return std::nullopt;
    }
    timings.firstResponseMs = trying->first;
    timings.answerMs = answer->first;
    const std::string tag = TagOf(answer->second);
    Send(Request("ACK", 1, tag));
    std::this_thread::sleep_for(kCallLength);
    during();
    const auto ok = Ask(Request("BYE", 2, tag), "BYE", true);
    if (!ok) {
      return std::nullopt;
    }
    timings.byeMs = ok->first;
    return timings;
  }

 private:
  static constexpr std::chrono::milliseconds kCallLength{1500};
  static constexpr int kPatienceMs = 10000;
  /// Timer B's: as long as a caller that repeats its INVITE waits for an answer.
  static constexpr int kLongPatienceMs = 32000;
  using Arrival = std::pair<double, std::string>;  ///< Milliseconds after sending, and the text.

  std::string Request(std::string_view method, int cseq, std::string_view toTag) const {
    return CallRequest(method, cseq, toTag, Format("bench-%d", call_), port_, calleePort_);
  }

  // The time is taken first: the callee's thread, woken by the send, may take this thread's core
  // and answer before the send returns.
  void Send(const std::string& text) {
    sent_ = std::chrono::steady_clock::now();
    SendDatagram(socket_, text, calleePort_);
  }

  std::optional<Arrival> Ask(const std::string& text, std::string_view method, bool final) {
    Send(text);
    return Await(method, final);
  }

  /// The first response to `method` in this call, a final one if asked. Requests are answered.
  /// `repeat` is sent again after 0.5 s, 1 s more, 2 s more and so on until then.
  std::optional<Arrival> Await(std::string_view method, bool final,
                               const std::string* repeat = nullptr, int patienceMs = kPatienceMs) {
    const std::string cseq = Format(" %s\r\n", method);
    const std::string callId = Format("Call-ID: bench-%d\r\n", call_);
    std::array<uint8_t, 65536> buffer{};
    std::chrono::milliseconds interval = 500ms;
    auto nextRepeat = sent_ + interval;
    for (int waited = 0; waited < patienceMs; ++waited) {
      if (repeat && std::chrono::steady_clock::now() >= nextRepeat) {
        SendDatagram(socket_, *repeat, calleePort_);
        interval *= 2;
        nextRepeat += interval;
      }
      pollfd ready{.fd = socket_.GetDescriptor(), .events = POLLIN, .revents = 0};
      if (poll(&ready, 1, 1) != 1) {
        continue;
      }
      sockaddr_in sender{};
      const TransferResult result = socket_.ReceiveFrom(buffer, sender);
      const std::chrono::duration<double, std::milli> after =
          std::chrono::steady_clock::now() - sent_;
      const std::string text(AsText(ByteView(buffer).first(result.size)));
      const bool response = text.starts_with("SIP/2.0 ");
      if (response && text.find(callId) != std::string::npos &&
          text.find(cseq) != std::string::npos && (!final || text[8] != '1')) {
        return Arrival{after.count(), text};
      }
    }
    return std::nullopt;
  }

  uint16_t calleePort_;
  uint16_t port_;
  Socket socket_;
  int call_ = 0;
  std::chrono::steady_clock::time_point sent_;
};

/// Without `sound`, baresip has no sound device and its calls carry no audio.
void StartBaresip(std::optional<test::PeerProgram>& callee, const Workplace& workplace, bool answer,
                  bool sound = true) {
  const std::string folder = test::NewScratchPath("baresip");
  test::WriteTestFile(
      folder + "/config",
      std::string("sip_listen 127.0.0.1:5062\nmodule_path /usr/lib/baresip/modules\n"
                  "call_max_calls 1000\nmodule g711.so\nmodule account.so\n") +
          (sound ? "module alsa.so\naudio_player alsa,pulse\n"
                   "audio_source alsa,pulse\naudio_alert alsa,pulse\n"
                 : ""));
  test::WriteTestFile(folder + "/accounts", std::string("<sip:callee@127.0.0.1:5062>;regint=0") +
                                                (answer ? ";answermode=auto\n" : "\n"));
  callee.emplace(std::vector<std::string>{"baresip", "-n", "127.0.0.1", "-f", folder},
                 test::PeerSetup{.environment = workplace.room.Environment()});
}

/// Starts the callee, Velafon or baresip, that answers at once or rings; gives the SIP port it
/// listens on, or nothing if it never came to listen.
std::optional<uint16_t> StartCallee(std::optional<test::PeerProgram>& callee,
                                    const Workplace& workplace, const std::string& program,
                                    bool answer, bool baresipSound = true) {
  uint16_t port = kDefaultSIPPort;
  if (program == "baresip") {
    port = 5062;
    StartBaresip(callee, workplace, answer, baresipSound);
  } else {
    GetOptions().AutoAcceptCalls = answer;
    GetOptions().Save();
    callee.emplace(std::vector<std::string>{test::BuildPath("velafon")}, workplace.GetPhoneSetup());
  }
  if (!callee->WaitForUdpPort(port)) {
    return std::nullopt;
  }
  return port;
}

constexpr int kCallsTimed = 6;

enum class SoundServer { kRunning, kFrozenDuringCall, kFrozenBeforeCall };

/// Six calls to the program: how soon the first response to each INVITE comes, and how soon the
/// 200 OK to each BYE, with the sound server running, or frozen by SIGSTOP during the call or from
/// before the INVITE.
void CallsAnsweredAndEnded(benchmark::State& state, const std::string& program,
                           SoundServer server) {
  Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartCallee(callee, workplace, program, true);
  if (!port) {
    state.SkipWithError("the callee does not listen");
    return;
  }
  TimingCaller caller(*port);
  for (auto _ : state) {
    std::vector<double> firstResponses;
    std::vector<double> answers;
    for (int call = 1; call <= kCallsTimed; ++call) {
      if (server == SoundServer::kFrozenBeforeCall) {
        workplace.room.Freeze(true);
      }
      const auto timings = caller.Call([&] {
        if (server == SoundServer::kFrozenDuringCall) {
          workplace.room.Freeze(true);
        }
      });
      if (server != SoundServer::kRunning) {
        workplace.room.Freeze(false);
      }
      if (!timings) {
        state.SkipWithError("a call failed");
        return;
      }
      firstResponses.push_back(timings->firstResponseMs);
      answers.push_back(timings->answerMs);
      state.counters[Format("bye_to_200_ms_call%d", call)] = timings->byeMs;
    }
    std::ranges::sort(firstResponses);
    std::ranges::sort(answers);
    state.counters["invite_first_response_ms_best"] = firstResponses.front();
    state.counters["invite_first_response_ms_median"] = firstResponses[kCallsTimed / 2];
    state.counters["invite_to_200_ms_median"] = answers[kCallsTimed / 2];
    state.counters["invite_to_200_ms_worst"] = answers.back();
  }
}

/// Calls that ring until they are cancelled: how soon the first response to each INVITE comes.
/// Back to back, each INVITE may find the window still busy with the previous call; `gap` apart,
/// as a person would call, each meets a phone at rest.
void FirstResponseWhileRinging(benchmark::State& state, const std::string& program,
                               std::chrono::milliseconds gap) {
  constexpr int kCalls = 20;
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartCallee(callee, workplace, program, false);
  if (!port) {
    state.SkipWithError("the callee does not listen");
    return;
  }
  TimingCaller caller(*port);
  for (auto _ : state) {
    std::vector<double> times;
    for (int call = 0; call < kCalls; ++call) {
      const std::optional<double> time = caller.Ring();
      if (!time) {
        state.SkipWithError("a call failed");
        return;
      }
      times.push_back(*time);
      std::this_thread::sleep_for(gap);
    }
    std::ranges::sort(times);
    state.counters["first_response_ms_best"] = times.front();
    state.counters["first_response_ms_median"] = times[kCalls / 2];
  }
}
BENCHMARK_CAPTURE(FirstResponseWhileRinging, velafon, std::string("velafon"), 0ms)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(FirstResponseWhileRinging, baresip, std::string("baresip"), 0ms)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(FirstResponseWhileRinging, velafon_calls_200ms_apart, std::string("velafon"),
                  200ms)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(FirstResponseWhileRinging, baresip_calls_200ms_apart, std::string("baresip"),
                  200ms)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_CAPTURE(CallsAnsweredAndEnded, velafon, std::string("velafon"), SoundServer::kRunning)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(CallsAnsweredAndEnded, baresip, std::string("baresip"), SoundServer::kRunning)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(CallsAnsweredAndEnded, velafon_sound_server_frozen, std::string("velafon"),
                  SoundServer::kFrozenDuringCall)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(CallsAnsweredAndEnded, velafon_sound_server_frozen_before_call,
                  std::string("velafon"), SoundServer::kFrozenBeforeCall)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// Velafon and baresip, both answering at once, each with a caller of its own; the work goes to
/// each in turn, so that both meet the same machine.
struct SideBySide {
  static constexpr std::array<const char*, 2> kPrograms = {"velafon", "baresip"};
  static constexpr std::array<uint16_t, 2> kCallerPorts = {5070, 5074};

  /// False, with the benchmark failed, if one does not listen.
  bool Start(benchmark::State& state, bool baresipSound = true) {
    for (size_t i = 0; i < kPrograms.size(); ++i) {
      const std::optional<uint16_t> port =
          StartCallee(callees[i], workplace, kPrograms[i], true, baresipSound);
      if (!port) {
        state.SkipWithError(Format("%s does not listen", kPrograms[i]).c_str());
        return false;
      }
      ports[i] = *port;
    }
    return true;
  }

  /// The counter `name` of each program, and the phone's against baresip's.
  static void Report(benchmark::State& state, const std::string& name,
                     const std::array<double, 2>& figures) {
    for (size_t i = 0; i < kPrograms.size(); ++i) {
      state.counters[Format("%s_%s", kPrograms[i], name)] = figures[i];
    }
    state.counters[Format("ratio_%s", name)] = figures[1] != 0 ? figures[0] / figures[1] : 0;
  }

  Workplace workplace;
  std::array<std::optional<test::PeerProgram>, 2> callees;
  std::array<uint16_t, 2> ports{};
};

/// Calls to each program in turn: the medians of how soon the first response to the INVITE comes
/// and how soon the 200 OK to the peer's BYE.
void CallsSideBySide(benchmark::State& state) {
  constexpr int kRounds = 7;
  SideBySide both;
  if (!both.Start(state)) {
    return;
  }
  std::array<TimingCaller, 2> callers = {TimingCaller(both.ports[0], both.kCallerPorts[0]),
                                         TimingCaller(both.ports[1], both.kCallerPorts[1])};
  for (auto _ : state) {
    std::array<std::vector<double>, 2> firstResponses;
    std::array<std::vector<double>, 2> byes;
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < callers.size(); ++i) {
        const auto timings = callers[i].Call();
        if (!timings) {
          state.SkipWithError(Format("a call to %s failed", both.kPrograms[i]).c_str());
          return;
        }
        firstResponses[i].push_back(timings->firstResponseMs);
        byes[i].push_back(timings->byeMs);
      }
    }
    both.Report(state, "invite_first_response_ms",
                {Median(firstResponses[0]), Median(firstResponses[1])});
    both.Report(state, "bye_to_200_ms", {Median(byes[0]), Median(byes[1])});
  }
}
BENCHMARK(CallsSideBySide)->Iterations(1)->Unit(benchmark::kSecond);

/// Places `count` calls `apart` from each other from 127.0.0.1:`ownPort`; each is acknowledged and
/// hung up as soon as it is answered. Gives how many were hung up with a 200 OK.
int PlaceCalls(uint16_t calleePort, uint16_t ownPort, int count, std::chrono::microseconds apart,
               std::string_view run) {
  constexpr auto kPatience = 10s;
  Socket socket;
  socket.Open(SocketType::kDatagram);
  socket.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, ownPort}));
  const auto callId = [run](int call) { return Format("%s-%d", run, call); };
  const auto start = std::chrono::steady_clock::now();
  int placed = 0;
  int ended = 0;
  std::array<uint8_t, 65536> buffer{};
  while (ended < count && std::chrono::steady_clock::now() - start < apart * count + kPatience) {
    for (; placed < count && std::chrono::steady_clock::now() - start >= apart * placed; ++placed) {
      SendDatagram(socket,
                   CallRequest("INVITE", 1, "", callId(placed), ownPort, calleePort) + Sdp(),
                   calleePort);
    }
    pollfd ready{.fd = socket.GetDescriptor(), .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 1) != 1) {
      continue;
    }
    sockaddr_in sender{};
    const TransferResult result = socket.ReceiveFrom(buffer, sender);
    const std::string_view text = AsText(ByteView(buffer).first(result.size));
    const std::string_view cseq = HeaderOf(text, "CSeq");
    const std::string call(HeaderOf(text, "Call-ID"));
    if (!text.starts_with("SIP/2.0 2")) {
      continue;
    }
    if (cseq == "1 INVITE") {
      const std::string tag = TagOf(text);
      SendDatagram(socket, CallRequest("ACK", 1, tag, call, ownPort, calleePort), calleePort);
      SendDatagram(socket, CallRequest("BYE", 2, tag, call, ownPort, calleePort), calleePort);
    } else if (cseq == "2 BYE") {
      ++ended;
    }
  }
  return ended;
}

/// 100 calls at 50 a second to each program in turn, each hung up as soon as it is answered: the
/// processor time that a call costs the callee, from its INVITE to the 200 OK to its BYE and the
/// teardown after it. The phone opens its sound devices for each call; baresip has none.
void CallSetUpCostSideBySide(benchmark::State& state) {
  constexpr int kCalls = 100;
  constexpr int kRounds = 3;
  constexpr auto kApart = 20ms;
  SideBySide both;
  if (!both.Start(state, false)) {
    return;
  }
  for (auto _ : state) {
    std::array<std::vector<double>, 2> costs;
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < both.ports.size(); ++i) {
        const pid_t process = both.callees[i]->GetProcessId();
        const std::chrono::nanoseconds before = test::GetProcessorTime(process);
        const int ended = PlaceCalls(both.ports[i], both.kCallerPorts[i], kCalls, kApart,
                                     Format("burst-%d", round));
        std::this_thread::sleep_for(1s);  // For the last calls' teardown.
        if (ended != kCalls) {
          state.SkipWithError(
              Format("%s ended %d calls of %d", both.kPrograms[i], ended, kCalls).c_str());
          return;
        }
        const std::chrono::duration<double, std::milli> used =
            test::GetProcessorTime(process) - before;
        costs[i].push_back(used.count() / kCalls);
      }
    }
    both.Report(state, "cpu_ms_per_call", {Median(costs[0]), Median(costs[1])});
  }
}
BENCHMARK(CallSetUpCostSideBySide)->Iterations(1)->Unit(benchmark::kSecond);

/// How many OPTIONS a second `port` answers over one TCP connection from a peer that sends them as
/// fast as they are answered, keeping `window` unanswered, and reads every answer.
double AnswerOptionsOverTcp(uint16_t port, std::chrono::seconds length) {
  constexpr size_t kWindow = 1024;
  constexpr size_t kPerBurst = 128;
  constexpr std::string_view kAnswerMark = "\nCSeq: ";
  Socket socket;
  socket.Open(SocketType::kStream);
  pollfd ready{.fd = socket.GetDescriptor(), .events = POLLOUT, .revents = 0};
  if (socket.Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, port})) != 0 &&
      poll(&ready, 1, 1000) != 1) {
    return 0;
  }
  const auto request = [port](size_t number) {
    return Format(
        "OPTIONS sip:callee@127.0.0.1:%u SIP/2.0\r\nVia: SIP/2.0/TCP "
        "127.0.0.1:5076;branch=z9hG4bKoptions%zu\r\nMax-Forwards: 70\r\n"
        "From: <sip:bench@127.0.0.1:5076>;tag=options\r\nTo: <sip:callee@127.0.0.1:%u>\r\n"
        "Call-ID: options-%zu\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n",
        port, number, port, number);
  };
  size_t sent = 0;
  size_t answered = 0;
  std::string unread;
  std::string pending;
  std::array<uint8_t, 65536> buffer{};
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < length) {
    while (pending.empty() && sent - answered + kPerBurst <= kWindow) {
      for (size_t i = 0; i < kPerBurst; ++i) {
        pending += request(sent++);
      }
    }
    ready = {.fd = socket.GetDescriptor(),
             .events = static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)),
             .revents = 0};
    if (poll(&ready, 1, 10) != 1) {
      continue;
    }
    if ((ready.revents & POLLOUT) != 0) {
      const TransferResult result = socket.Send(AsBytes(pending));
      if (result.error != 0 && !result.WouldBlock()) {
        return 0;
      }
      pending.erase(0, result.size);
    }
    if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const TransferResult result = socket.Receive(buffer);
      if (result.size == 0 && !result.WouldBlock()) {
        return 0;  // The callee closed the connection.
      }
      unread += AsText(ByteView(buffer).first(result.size));
      for (size_t mark = unread.find(kAnswerMark); mark != std::string::npos;
           mark = unread.find(kAnswerMark, mark + 1)) {
        ++answered;
      }
      unread.erase(0, unread.size() - std::min(unread.size(), kAnswerMark.size() - 1));
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<double>(answered) / elapsed.count();
}

/// OPTIONS over one TCP connection as fast as each program answers them, in turn: the median of
/// three runs of its answers a second.
void OptionsOverTcpSideBySide(benchmark::State& state) {
  constexpr int kRounds = 3;
  SideBySide both;
  if (!both.Start(state)) {
    return;
  }
  for (auto _ : state) {
    std::array<std::vector<double>, 2> rates;
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < both.ports.size(); ++i) {
        const double rate = AnswerOptionsOverTcp(both.ports[i], 3s);
        if (rate == 0) {
          state.SkipWithError(Format("%s answers no OPTIONS over TCP", both.kPrograms[i]).c_str());
          return;
        }
        rates[i].push_back(rate);
      }
    }
    both.Report(state, "options_answered_a_second", {Median(rates[0]), Median(rates[1])});
  }
}
BENCHMARK(OptionsOverTcpSideBySide)->Iterations(1)->Unit(benchmark::kSecond);

/// Sockets connected to the phone's `port` that never say anything.
std::vector<Socket> ConnectSilently(uint32_t port, size_t count) {
  std::vector<Socket> connections(count);
  for (Socket& socket : connections) {
    socket.Open(SocketType::kStream);
    socket.Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, port}));
  }
  std::this_thread::sleep_for(2s);  // For the phone to take them in.
  return connections;
}

/// How soon the phone answers a SETUP with ALERTING; none if it does not.
std::optional<double> TimeSetupToAlerting() {
  test::TpktLink caller;
  caller.Connect({INADDR_LOOPBACK, kCallSignallingPort});
  const auto start = std::chrono::steady_clock::now();
  caller.Send(test::Recorded("fast.01.SETUP").octets);
  while (const std::optional<Bytes> frame = caller.Receive()) {
    const Q931MessagePtr message = Q931Message::Decode(*frame);
    if (message && message->GetMessageType() == kQ931Alerting) {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
          .count();
    }
  }
  return std::nullopt;
}

/// The program, which rings for callers, and a caller that times its answers.
struct RingingPhone {
  /// Until it listens for both protocols. False, with the benchmark failed, if it does not.
  bool Start(benchmark::State& state) {
    if (StartCallee(program, workplace, "velafon", false) &&
        program->WaitForTcpPort(kCallSignallingPort)) {
      process = program->GetProcessId();
      return true;
    }
    state.SkipWithError("the phone does not listen");
    return false;
  }

  /// Its anonymous memory once it has come to rest.
  double Settle() const {
    std::this_thread::sleep_for(3s);
    return test::GetAnonymousMegabytes(process);
  }

  Workplace workplace;
  std::optional<test::PeerProgram> program;
  pid_t process = 0;
  TimingCaller caller{kDefaultSIPPort};
};

/// What a connection that never sends anything costs the phone while it waits, and how soon a real
/// caller is answered while 1,000 such connections flood the port; then whether the memory comes
/// back once they are gone.
void FloodOfSilentConnections(benchmark::State& state, uint32_t port) {
  constexpr size_t kFewerThanTheCap = 30;
  constexpr size_t kFlood = 1000;
  test::RaiseDescriptorLimit();
  RingingPhone phone;
  if (!phone.Start(state)) {
    return;
  }
  const pid_t process = phone.process;
  for (auto _ : state) {
    const double before = phone.Settle();
    std::vector<Socket> few = ConnectSilently(port, kFewerThanTheCap);
    state.counters["KB_per_waiting_connection"] =
        (test::GetAnonymousMegabytes(process) - before) * 1024 / kFewerThanTheCap;
    std::vector<Socket> flood = ConnectSilently(port, kFlood);
    state.counters["MB_during_flood"] = test::GetAnonymousMegabytes(process) - before;
    const std::optional<double> invite = phone.caller.Ring();
    const std::optional<double> setup = TimeSetupToAlerting();
    if (!invite || !setup) {
      state.SkipWithError("a caller was not answered during the flood");
      return;
    }
    state.counters["invite_first_response_ms"] = *invite;
    state.counters["setup_to_alerting_ms"] = *setup;
    few.clear();
    flood.clear();
    std::this_thread::sleep_for(3s);
    state.counters["MB_kept_after_flood"] = test::GetAnonymousMegabytes(process) - before;
  }
}
BENCHMARK_CAPTURE(FloodOfSilentConnections, sip, uint32_t{kDefaultSIPPort})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(FloodOfSilentConnections, h323, uint32_t{kCallSignallingPort})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// What one peer sends over one connection, or over UDP, as fast as it goes unless it is paced.
enum class Flood {
  kStatusEnquiries,
  kStatusEnquiriesRead,
  kStatusEnquiriesInARingingCall,
  kOptionsOverTCP,
  kOptionsOverTCPUnread,
  kOptionsOverTCPPaced,
  kOptionsOverUDP,
};

bool IsOptions(Flood flood) {
  return flood >= Flood::kOptionsOverTCP;
}

/// Whether the peer reads the answers.
bool Reads(Flood flood) {
  return flood != Flood::kStatusEnquiries && flood != Flood::kStatusEnquiriesInARingingCall &&
         flood != Flood::kOptionsOverTCPUnread;
}

/// The flood's request numbered `number`; a STATUS ENQUIRY names `callReference`.
std::string FloodRequest(Flood flood, size_t number, uint32_t callReference = 1) {
  if (!IsOptions(flood)) {
    return std::string(
        AsText(*MakeTpktFrame(Q931Message(kQ931StatusEnquiry, callReference).Encode())));
  }
  return Format(
      "OPTIONS sip:phone@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/%s "
      "127.0.0.1:5071;branch=z9hG4bK%zu\r\n"
      "Max-Forwards: 70\r\nFrom: <sip:flood@127.0.0.1:5071>;tag=flood\r\n"
      "To: <sip:phone@127.0.0.1>\r\nCall-ID: flood-%zu\r\nCSeq: 1 OPTIONS\r\n"
      "Content-Length: 0\r\n\r\n",
      flood == Flood::kOptionsOverUDP ? "UDP" : "TCP", number, number);
}

/// The flood's peer, on a thread of its own until it is destroyed.
class FloodingPeer {
 public:
  explicit FloodingPeer(Flood flood) : flood_(flood), thread_([this] { Run(); }) {}
  FloodingPeer(const FloodingPeer&) = delete;
  FloodingPeer& operator=(const FloodingPeer&) = delete;
  ~FloodingPeer() {
    stop_ = true;
    thread_.join();
  }

  size_t GetSent() const { return sent_; }

 private:
  static constexpr size_t kPerBurst = 100;
  static constexpr size_t kPacedPerSecond = 2000;

  bool IsOptions() const { return velafon::IsOptions(flood_); }
  bool Reads() const { return velafon::Reads(flood_); }
  bool IsCalling() const { return flood_ == Flood::kStatusEnquiriesInARingingCall; }

  std::string Request(size_t number) const { return FloodRequest(flood_, number, callReference_); }

  void Run() {
    Socket socket;
    const bool udp = flood_ == Flood::kOptionsOverUDP;
    socket.Open(udp ? SocketType::kDatagram : SocketType::kStream);
    const sockaddr_in phone = IPAddressPortToSockaddr(
        {INADDR_LOOPBACK, IsOptions() ? kDefaultSIPPort : kCallSignallingPort});
    if (udp) {
      socket.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 5071}));
    } else if (socket.Connect(phone) != 0 && !WaitWritable(socket)) {
      return;
    }
    if (IsCalling()) {
      const Bytes setup = test::Recorded("fast.01.SETUP").octets;
      callReference_ = Q931Message::Decode(setup)->GetCallReference();
      SendAll(socket, AsText(*MakeTpktFrame(setup)));
    }
    const auto start = std::chrono::steady_clock::now();
    std::array<uint8_t, 65536> answers;
    while (!stop_) {
      if (flood_ == Flood::kOptionsOverTCPPaced) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (static_cast<double>(sent_) >= elapsed.count() * kPacedPerSecond) {
          std::this_thread::sleep_for(1ms);
          continue;
        }
      }
      std::string burst;
      for (size_t number = sent_; number < sent_ + kPerBurst; ++number) {
        if (udp) {
          socket.SendTo(AsBytes(Request(number)), phone);
        } else {
          burst += Request(number);
        }
      }
      if (!udp && !SendAll(socket, burst)) {
        return;
      }
      sent_ += kPerBurst;
      while (Reads() && socket.Receive(answers).size > 0) {
      }
    }
  }

  /// False once the phone has closed the connection.
  bool SendAll(Socket& socket, std::string_view text) {
    for (ByteView rest = AsBytes(text); !rest.empty() && !stop_;) {
      const TransferResult result = socket.Send(rest);
      if (result.error != 0 && !result.WouldBlock()) {
        return false;
      }
      rest = rest.subspan(result.size);
      if (result.WouldBlock()) {
        std::array<uint8_t, 65536> answers;
        while (Reads() && socket.Receive(answers).size > 0) {
        }
        WaitWritable(socket);
      }
    }
    return true;
  }

  static bool WaitWritable(Socket& socket) {
    pollfd ready{.fd = socket.GetDescriptor(), .events = POLLOUT, .revents = 0};
    return poll(&ready, 1, 10) == 1;
  }

  Flood flood_;
  uint32_t callReference_ = 1;
  std::atomic<bool> stop_ = false;
  std::atomic<size_t> sent_ = 0;
  std::thread thread_;
};

/// One peer floods the phone for five seconds over one connection: the most anonymous memory that
/// the phone takes meanwhile, and how soon a caller on another connection is answered.
void FloodOverOneConnection(benchmark::State& state, Flood kind) {
  constexpr auto kFloodLength = 5s;
  constexpr auto kSample = 20ms;
  RingingPhone phone;
  if (!phone.Start(state)) {
    return;
  }
  const pid_t process = phone.process;
  for (auto _ : state) {
    const double before = phone.Settle();
    double peak = before;
    const auto sample = [&](std::chrono::milliseconds period) {
      for (auto end = std::chrono::steady_clock::now() + period;
           std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(kSample)) {
        peak = std::max(peak, test::GetAnonymousMegabytes(process));
      }
    };
    std::optional<double> invite;
    std::optional<double> setup;
    size_t sent = 0;
    {
      const FloodingPeer peer(kind);
      sample(2s);
      invite = phone.caller.Ring();
      setup = TimeSetupToAlerting();
      sample(std::chrono::duration_cast<std::chrono::milliseconds>(kFloodLength - 2s));
      sent = peer.GetSent();
    }
    // Over UDP the caller's INVITE shares the flood's port and its fate.
    if (!setup || (!invite && kind != Flood::kOptionsOverUDP)) {
      state.SkipWithError("a caller was not answered during the flood");
      return;
    }
    state.counters["requests_sent"] = static_cast<double>(sent);
    state.counters["MB_before"] = before;
    state.counters["MB_at_most"] = peak;
    if (invite) {
      state.counters["invite_first_response_ms"] = *invite;
    }
    state.counters["setup_to_alerting_ms"] = *setup;
  }
}
const bool kFloodsRegistered = [] {
  constexpr std::pair<const char*, Flood> kFloods[] = {
      {"status_enquiries_unread", Flood::kStatusEnquiries},
      {"status_enquiries_read", Flood::kStatusEnquiriesRead},
      {"status_enquiries_in_a_ringing_call_unread", Flood::kStatusEnquiriesInARingingCall},
      {"options_over_tcp_read", Flood::kOptionsOverTCP},
      {"options_over_tcp_2000_a_second", Flood::kOptionsOverTCPPaced},
      {"options_over_udp", Flood::kOptionsOverUDP},
  };
  for (const auto& [name, kind] : kFloods) {
    benchmark::RegisterBenchmark(Format("FloodOverOneConnection/%s", name).c_str(),
                                 FloodOverOneConnection, kind)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

/// A callee that rings, come to rest; nothing, with the benchmark failed, if it does not listen.
std::optional<uint16_t> StartSettledCallee(benchmark::State& state,
                                           std::optional<test::PeerProgram>& callee,
                                           const Workplace& workplace, const std::string& program) {
  const std::optional<uint16_t> port = StartCallee(callee, workplace, program, false);
  if (!port) {
    state.SkipWithError("the callee does not listen");
    return std::nullopt;
  }
  std::this_thread::sleep_for(2s);
  return port;
}

/// Registers `run` as NAME/velafon and NAME/baresip, one iteration each.
bool RegisterForBoth(const char* name, void (*run)(benchmark::State&, const std::string&)) {
  for (const std::string program : {"velafon", "baresip"}) {
    benchmark::RegisterBenchmark(Format("%s/%s", name, program).c_str(), run, program)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}

/// Asks with OPTIONS over UDP, each with a Call-ID of its own, and times the answers.
class OptionsAsker {
 public:
  /// With `shareKey` every request has the same Call-ID, CSeq number and From tag, and another
  /// Request-URI and branch.
  explicit OptionsAsker(uint16_t port, bool shareKey = false)
      : phone_(IPAddressPortToSockaddr({INADDR_LOOPBACK, port})), shareKey_(shareKey) {
    socket_.Open(SocketType::kDatagram);
    socket_.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, kPort}));
  }

  /// Asks `count` times, `kWindow` at a time, so that the kernel drops none. How many were
  /// answered before one went unanswered.
  size_t Load(size_t count) {
    size_t answered = 0;
    for (size_t sent = 0; sent < count || answered < count;) {
      while (sent < count && sent < answered + kWindow) {
        Send(sent++);
      }
      if (!AwaitAny()) {
        return answered;
      }
      ++answered;
    }
    return answered;
  }

  /// One at a time: milliseconds from sending to the answer. None if it did not come.
  std::optional<double> Time() {
    const size_t number = next_;
    const auto start = std::chrono::steady_clock::now();
    Send(number);
    const std::string callId = Format("Call-ID: options-%zu\r\n", number);
    while (const std::optional<std::string> answer = AwaitAny()) {
      if (answer->find(callId) != std::string::npos) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr uint16_t kPort = 5071;
  static constexpr size_t kWindow = 50;
  static constexpr int kPatienceMs = 10000;

  void Send(size_t number) {
    next_ = std::max(next_, number + 1);
    const std::string shared = shareKey_ ? "shared" : std::to_string(number);
    const std::string request = Format(
        "OPTIONS sip:callee%s@127.0.0.1:%u SIP/2.0\r\n"
        "Via: SIP/2.0/UDP 127.0.0.1:%u;branch=z9hG4bK-options-%zu\r\nMax-Forwards: 70\r\n"
        "From: <sip:asker@127.0.0.1:%u>;tag=asker%s\r\nTo: <sip:callee@127.0.0.1:%u>\r\n"
        "Call-ID: options-%s\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n",
        shareKey_ ? "-" + std::to_string(number) : "", ntohs(phone_.sin_port), kPort, number, kPort,
        shared, ntohs(phone_.sin_port), shared);
    socket_.SendTo(AsBytes(request), phone_);
  }

  /// The next final response.
  std::optional<std::string> AwaitAny() {
    std::array<uint8_t, 65536> buffer{};
    for (int waited = 0; waited < kPatienceMs;) {
      sockaddr_in sender{};
      const TransferResult result = socket_.ReceiveFrom(buffer, sender);
      if (result.size > 0) {
        std::string text(AsText(ByteView(buffer).first(result.size)));
        if (text.starts_with("SIP/2.0 ") && text[8] != '1') {
          return text;
        }
        continue;
      }
      pollfd ready{.fd = socket_.GetDescriptor(), .events = POLLIN, .revents = 0};
      waited += poll(&ready, 1, 1) == 1 ? 0 : 1;
    }
    return std::nullopt;
  }

  sockaddr_in phone_;
  bool shareKey_;
  Socket socket_;
  size_t next_ = 0;
};

/// How soon an OPTIONS over UDP is answered by a phone that keeps `alive` recent transactions for
/// their 32 s (RFC 3261, 17.2.2), and how long those took to answer, for Velafon and baresip.
void OptionsAnswerWithTransactionsAlive(benchmark::State& state, const std::string& program,
                                        size_t alive) {
  constexpr int kTimed = 200;
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartSettledCallee(state, callee, workplace, program);
  if (!port) {
    return;
  }
  OptionsAsker asker(*port);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (asker.Load(alive) != alive) {
      state.SkipWithError("an OPTIONS went unanswered");
      return;
    }
    state.counters["load_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> times;
    for (int number = 0; number < kTimed; ++number) {
      const std::optional<double> time = asker.Time();
      if (!time) {
        state.SkipWithError("an OPTIONS went unanswered");
        return;
      }
      times.push_back(*time);
    }
    std::ranges::sort(times);
    state.counters["answer_ms_median"] = times[kTimed / 2];
    state.counters["answer_ms_90th"] = times[kTimed * 9 / 10];
  }
}
const bool kOptionsRegistered = [] {
  // Below the ceiling beyond which the phone drops new requests over UDP.
  constexpr size_t kAlive = 20'000;
  static_assert(kAlive + 1'000 < CProtocolSIPTransactionManager::kMaxServerTransactions);
  for (const std::string program : {"velafon", "baresip"}) {
    for (const size_t alive : {size_t{0}, kAlive}) {
      benchmark::RegisterBenchmark(
          Format("OptionsAnswerWithTransactionsAlive/%s/%zu", program, alive).c_str(),
          OptionsAnswerWithTransactionsAlive, program, alive)
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
    }
  }
  return true;
}();

/// The callee's processor time for 5,000 OPTIONS over UDP, each with a Call-ID, CSeq number and
/// From tag of its own, and for 5,000 that share them, which a peer chooses, and differ in their
/// Request-URI and branch, as the branches of a forked request do; for Velafon and baresip. A
/// message is compared with the transactions of its key, so that a key which held them all would
/// cost the square of their number.
void OptionsSharingAKey(benchmark::State& state, const std::string& program) {
  constexpr size_t kRequests = 5000;
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartSettledCallee(state, callee, workplace, program);
  if (!port) {
    return;
  }
  const pid_t process = callee->GetProcessId();
  for (auto _ : state) {
    for (const bool shareKey : {false, true}) {
      OptionsAsker asker(*port, shareKey);
      const std::chrono::nanoseconds before = test::GetProcessorTime(process);
      const size_t answered = asker.Load(kRequests);
      const std::chrono::duration<double> used = test::GetProcessorTime(process) - before;
      const std::string name = shareKey ? "one_key" : "own_keys";
      state.counters[name + "_cpu_s"] = used.count();
      state.counters[name + "_answered"] = static_cast<double>(answered);
    }
    state.counters["one_key_against_own_keys"] =
        state.counters["one_key_cpu_s"] / state.counters["own_keys_cpu_s"];
  }
}
const bool kSharedKeyRegistered = RegisterForBoth("OptionsSharingAKey", OptionsSharingAKey);

/// New requests over UDP from 1,000 ports of its own, each with a Call-ID of its own, on a thread
/// of its own: by default OPTIONS, 5,000 a second for 10 s, more than the callee keeps transactions
/// for in their 32 s, but not so many that the kernel drops what the callee has yet to read; or
/// INVITEs with an offer. Nothing reads the answers.
class UdpFloodFromManyPorts {
 public:
  static constexpr auto kLength = 10s;

  struct Kind {
    std::string_view method = "OPTIONS";
    size_t perSecond = 5000;
    std::chrono::seconds length = kLength;
  };

  explicit UdpFloodFromManyPorts(uint16_t port) : UdpFloodFromManyPorts(port, Kind()) {}
  UdpFloodFromManyPorts(uint16_t port, Kind kind)
      : phone_(IPAddressPortToSockaddr({INADDR_LOOPBACK, port})),
        kind_(kind),
        body_(kind.method == "INVITE" ? Sdp() : "Content-Length: 0\r\n\r\n"),
        sockets_(kPorts) {
    for (Socket& socket : sockets_) {
      socket.Open(SocketType::kDatagram);
      socket.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, 0}));
      ports_.push_back(ntohs(socket.GetLocalName().sin_port));
    }
    thread_ = std::thread([this] { Run(); });
  }
  UdpFloodFromManyPorts(const UdpFloodFromManyPorts&) = delete;
  UdpFloodFromManyPorts& operator=(const UdpFloodFromManyPorts&) = delete;
  ~UdpFloodFromManyPorts() {
    stop_ = true;
    thread_.join();
  }

  size_t GetSent() const { return sent_; }

 private:
  static constexpr size_t kPorts = 1000;

  void Run() {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_ && std::chrono::steady_clock::now() - start < kind_.length) {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      if (static_cast<double>(sent_) >= elapsed.count() * static_cast<double>(kind_.perSecond)) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      const size_t from = sent_ % kPorts;
      sockets_[from].SendTo(
          AsBytes(Format("%s sip:callee@127.0.0.1 SIP/2.0\r\n"
                         "Via: SIP/2.0/UDP 127.0.0.1:%u;branch=z9hG4bK-flood-%zu\r\n"
                         "Max-Forwards: 70\r\nFrom: <sip:flood@127.0.0.1>;tag=flood\r\n"
                         "To: <sip:callee@127.0.0.1>\r\nCall-ID: flood-%zu\r\n"
                         "CSeq: 1 %s\r\nContact: <sip:flood@127.0.0.1:%u>\r\n%s",
                         kind_.method, ports_[from], sent_.load(), sent_.load(), kind_.method,
                         ports_[from], body_)),
          phone_);
      ++sent_;
    }
  }

  sockaddr_in phone_;
  Kind kind_;
  std::string body_;
  std::vector<Socket> sockets_;
  std::vector<uint16_t> ports_;
  std::atomic<bool> stop_ = false;
  std::atomic<size_t> sent_ = 0;
  std::thread thread_;
};

/// A flood of OPTIONS over UDP from 1,000 ports for 10 s, beyond what the callee keeps
/// transactions for, and a caller over UDP whose INVITE goes out 8 s into it and another 2 s after
/// it, each repeating its INVITE as Timer A has it: how soon its first response comes after its
/// first sending; for Velafon and baresip.
void CallerDuringAndAfterUdpFlood(benchmark::State& state, const std::string& program) {
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartSettledCallee(state, callee, workplace, program);
  if (!port) {
    return;
  }
  // Each waits for its answer as long as it takes, on a port of its own.
  TimingCaller duringCaller(*port);
  TimingCaller afterCaller(*port, 5073);
  for (auto _ : state) {
    std::optional<double> during;
    size_t sent = 0;
    const auto start = std::chrono::steady_clock::now();
    std::thread ringing;
    {
      const UdpFloodFromManyPorts flood(*port);
      std::this_thread::sleep_for(8s);
      ringing = std::thread([&] { during = duringCaller.Ring(/*repeat=*/true); });
      std::this_thread::sleep_until(start + UdpFloodFromManyPorts::kLength);
      sent = flood.GetSent();
    }
    std::this_thread::sleep_until(start + UdpFloodFromManyPorts::kLength + 2s);
    const std::optional<double> after = afterCaller.Ring(/*repeat=*/true);
    ringing.join();
    state.counters["requests_sent"] = static_cast<double>(sent);
    for (const auto& [name, answer] : {std::pair{"during", during}, std::pair{"after", after}}) {
      if (answer) {
        state.counters[Format("%s_first_response_ms", name)] = *answer;
      } else if (program == "velafon") {
        state.SkipWithError(
            Format("the caller %s the flood was not answered within Timer B", name).c_str());
      } else {
        // What the other user agent does is measured, not judged.
        state.counters[Format("%s_unanswered", name)] = 1;
      }
    }
  }
}
const bool kCallerDuringUdpFloodRegistered =
    RegisterForBoth("CallerDuringAndAfterUdpFlood", CallerDuringAndAfterUdpFlood);

/// Callers over UDP that each send one request and repeat it as Timer E has it (RFC 3261,
/// 17.1.2.2) until it is answered or Timer F ends, on a thread of their own: how long each waited
/// from its first sending.
class RepeatingAskers {
 public:
  explicit RepeatingAskers(uint16_t calleePort)
      : callee_(IPAddressPortToSockaddr({INADDR_LOOPBACK, calleePort})) {
    socket_.Open(SocketType::kDatagram);
    socket_.Bind(IPAddressPortToSockaddr({INADDR_LOOPBACK, kPort}));
    thread_ = std::thread([this] { Run(); });
  }
  RepeatingAskers(const RepeatingAskers&) = delete;
  RepeatingAskers& operator=(const RepeatingAskers&) = delete;
  ~RepeatingAskers() { Join(); }

  /// A new caller's request, sent at once.
  void Ask(std::string_view method) {
    const std::lock_guard lock(mutex_);
    const size_t number = asks_.size();
    const std::string callId = Format("asker-%zu", number);
    const std::string uri = Format("sip:callee@127.0.0.1:%u", ntohs(callee_.sin_port));
    Pending ask{
        .text = Format("%s %s SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%u;branch=z9hG4bK-%s\r\n"
                       "Max-Forwards: 70\r\nFrom: <sip:asker@127.0.0.1:%u>;tag=%s\r\n"
                       "To: <%s>\r\nCall-ID: %s\r\nCSeq: 1 %s\r\n"
                       "Contact: <sip:asker@127.0.0.1:%u>\r\nContent-Length: 0\r\n\r\n",
                       method, uri, kPort, callId, kPort, callId,
                       method == "REGISTER" ? "sip:asker@127.0.0.1" : uri, callId, method, kPort),
        .callId = "Call-ID: " + callId + "\r\n",
        .first = std::chrono::steady_clock::now()};
    ask.next = ask.first + kT1;
    socket_.SendTo(AsBytes(ask.text), callee_);
    asks_.push_back(std::move(ask));
  }

  /// Waits for every answer or its Timer F; milliseconds to each answer, none if it never came.
  std::vector<std::optional<double>> Join() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    if (thread_.joinable()) {
      thread_.join();
    }
    std::vector<std::optional<double>> waits;
    for (const Pending& ask : asks_) {
      waits.push_back(ask.waitedMs);
    }
    return waits;
  }

 private:
  static constexpr uint16_t kPort = 5075;
  static constexpr std::chrono::milliseconds kT1{500};
  static constexpr std::chrono::milliseconds kT2{4000};
  static constexpr std::chrono::milliseconds kTimerF{32000};

  struct Pending {
    std::string text;
    std::string callId;
    std::chrono::steady_clock::time_point first;
    std::chrono::steady_clock::time_point next;
    std::chrono::milliseconds interval = kT1;
    std::optional<double> waitedMs;
    bool over = false;
  };

  void Run() {
    std::array<uint8_t, 65536> buffer{};
    for (;;) {
      pollfd ready{.fd = socket_.GetDescriptor(), .events = POLLIN, .revents = 0};
      const bool readable = poll(&ready, 1, 1) == 1;
      const auto now = std::chrono::steady_clock::now();
      std::string text;
      if (readable) {
        sockaddr_in sender{};
        const TransferResult result = socket_.ReceiveFrom(buffer, sender);
        text = AsText(ByteView(buffer).first(result.size));
      }
      const std::lock_guard lock(mutex_);
      bool waiting = false;
      for (Pending& ask : asks_) {
        if (ask.over) {
          continue;
        }
        if (text.starts_with("SIP/2.0 ") && text[8] != '1' &&
            text.find(ask.callId) != std::string::npos) {
          ask.waitedMs = std::chrono::duration<double, std::milli>(now - ask.first).count();
          ask.over = true;
        } else if (now - ask.first >= kTimerF) {
          ask.over = true;
        } else if (now >= ask.next) {
          socket_.SendTo(AsBytes(ask.text), callee_);
          ask.interval = std::min(ask.interval * 2, kT2);
          ask.next += ask.interval;
        }
        waiting = waiting || !ask.over;
      }
      if (done_ && !waiting) {
        return;
      }
    }
  }

  sockaddr_in callee_;
  Socket socket_;
  std::mutex mutex_;
  std::vector<Pending> asks_;
  bool done_ = false;
  std::thread thread_;
};

/// 2,000 new INVITEs a second over UDP from 1,000 ports for 40 s, which fill the callee's
/// transactions within it, and 16 callers over UDP, one a second from 20 s into it, each sending
/// an OPTIONS and repeating it as Timer E has it, and a REGISTER at 20 s: how soon they were
/// answered; for Velafon and baresip.
void CallersDuringInviteFlood(benchmark::State& state, const std::string& program) {
  constexpr auto kFloodLength = 40s;
  constexpr auto kCallersFrom = 20s;
  constexpr int kCallers = 16;
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartSettledCallee(state, callee, workplace, program);
  if (!port) {
    return;
  }
  const pid_t process = callee->GetProcessId();
  for (auto _ : state) {
    std::vector<std::optional<double>> waits;
    size_t sent = 0;
    const std::chrono::nanoseconds before = test::GetProcessorTime(process);
    {
      const auto start = std::chrono::steady_clock::now();
      const UdpFloodFromManyPorts flood(
          *port, {.method = "INVITE", .perSecond = 2000, .length = kFloodLength});
      RepeatingAskers askers(*port);
      std::this_thread::sleep_until(start + kCallersFrom);
      askers.Ask("REGISTER");
      for (int caller = 0; caller < kCallers; ++caller) {
        std::this_thread::sleep_until(start + kCallersFrom + caller * 1s);
        askers.Ask("OPTIONS");
      }
      state.counters["MB_during_flood"] = test::GetAnonymousMegabytes(process);
      std::this_thread::sleep_until(start + kFloodLength);
      sent = flood.GetSent();
      waits = askers.Join();
    }
    state.counters["cpu_s"] =
        std::chrono::duration<double>(test::GetProcessorTime(process) - before).count();
    state.counters["invites_sent"] = static_cast<double>(sent);
    if (waits[0]) {
      state.counters["register_ms"] = *waits[0];
    }
    std::vector<double> answered;
    size_t late = 0;
    for (size_t i = 1; i < waits.size(); ++i) {
      if (waits[i]) {
        answered.push_back(*waits[i]);
      }
      late += !waits[i] || *waits[i] > 8000 ? 1 : 0;
    }
    state.counters["callers_answered"] = static_cast<double>(answered.size());
    state.counters["callers_after_8s_or_never"] = static_cast<double>(late);
    if (!answered.empty()) {
      state.counters["caller_ms_median"] = Median(answered);
      state.counters["caller_ms_max"] = std::ranges::max(answered);
    }
  }
}
const bool kCallersDuringInviteFloodRegistered =
    RegisterForBoth("CallersDuringInviteFlood", CallersDuringInviteFlood);

/// Many peers, each flooding a connection of its own as fast as it goes, all served by one thread
/// until they are destroyed; they stop sending at Stop and keep their connections until then.
class FloodingPeers {
 public:
  FloodingPeers(Flood flood, size_t count) : flood_(flood), sockets_(count) {
    const sockaddr_in phone = IPAddressPortToSockaddr(
        {INADDR_LOOPBACK, IsOptions(flood) ? kDefaultSIPPort : kCallSignallingPort});
    for (size_t number = 0; number < kPerBurst; ++number) {
      burst_ += FloodRequest(flood, number);
    }
    // A few at a time, each with a request at once, as the phone closes the oldest of those that
    // have sent nothing beyond a few dozen.
    for (size_t i = 0; i < sockets_.size(); ++i) {
      sockets_[i].Open(SocketType::kStream);
      if (!Reads(flood)) {
        // The narrowest window, so that the answers wait in the phone rather than in the kernel.
        constexpr int kLeast = 1;
        setsockopt(sockets_[i].GetDescriptor(), SOL_SOCKET, SO_RCVBUF, &kLeast, sizeof(kLeast));
      }
      sockets_[i].Connect(phone);
      pollfd ready{.fd = sockets_[i].GetDescriptor(), .events = POLLOUT, .revents = 0};
      poll(&ready, 1, kConnectPatienceMs);
      sockets_[i].Send(AsBytes(FloodRequest(flood, 0)));
      if (i % kConnectedTogether == kConnectedTogether - 1) {
        std::this_thread::sleep_for(20ms);
      }
    }
    thread_ = std::thread([this] { Run(); });
  }
  FloodingPeers(const FloodingPeers&) = delete;
  FloodingPeers& operator=(const FloodingPeers&) = delete;
  ~FloodingPeers() {
    Stop();
    sockets_.clear();
  }

  /// They send no more; those that read go on reading.
  void Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
  }

  size_t GetSent() const { return sent_; }
  /// Of the connections, those that the phone has closed, during the flood or since. Once they
  /// have stopped: the end of a stream shows behind the answers that a peer left unread.
  size_t GetClosed() const {
    if (thread_.joinable()) {
      return closed_;
    }
    std::vector<pollfd> ready(sockets_.size());
    for (size_t i = 0; i < sockets_.size(); ++i) {
      ready[i] = {.fd = sockets_[i].GetDescriptor(), .events = POLLRDHUP, .revents = 0};
    }
    poll(ready.data(), ready.size(), 0);
    return static_cast<size_t>(std::ranges::count_if(ready, [](const pollfd& entry) {
      return (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }));
  }

 private:
  // The same requests again: over TCP a transaction ends with its answer (RFC 3261, 17.2.2), so
  // the phone takes each as a new one.
  static constexpr size_t kPerBurst = 100;
  static constexpr size_t kConnectedTogether = 16;

  void Run() {
    std::vector<pollfd> ready(sockets_.size());
    std::vector<size_t> unsent(sockets_.size(), burst_.size());
    std::vector<bool> closed(sockets_.size());
    std::array<uint8_t, 65536> answers;
    while (!stop_) {
      for (size_t i = 0; i < sockets_.size(); ++i) {
        ready[i] = {.fd = closed[i] ? -1 : sockets_[i].GetDescriptor(),
                    .events = static_cast<short>(POLLOUT | (Reads(flood_) ? POLLIN : 0)),
                    .revents = 0};
      }
      if (poll(ready.data(), ready.size(), 10) <= 0) {
        continue;
      }
      for (size_t i = 0; i < sockets_.size(); ++i) {
        if (ready[i].revents == 0) {
          continue;
        }
        bool ended = (ready[i].revents & (POLLERR | POLLHUP)) != 0;
        while (!ended && Reads(flood_)) {
          const TransferResult result = sockets_[i].Receive(answers);
          ended = result.size == 0 && !result.WouldBlock();
          if (result.size == 0) {
            break;
          }
        }
        if (!ended && (ready[i].revents & POLLOUT) != 0) {
          const TransferResult result =
              sockets_[i].Send(AsBytes(burst_).subspan(burst_.size() - unsent[i]));
          ended = result.error != 0 && !result.WouldBlock();
          unsent[i] -= result.size;
          if (unsent[i] == 0) {
            unsent[i] = burst_.size();
            sent_ += kPerBurst;
          }
        }
        if (ended) {
          closed[i] = true;
          ++closed_;
        }
      }
    }
    // Those that read go on, as a peer that has sent all it wants waits for its answers.
  }

  Flood flood_;
  std::vector<Socket> sockets_;
  std::string burst_;
  std::atomic<bool> stop_ = false;
  std::atomic<size_t> sent_ = 0;
  std::atomic<size_t> closed_ = 0;
  std::thread thread_;
};

/// Hundreds of peers flood the phone for a while, each over a connection of its own: the most
/// anonymous memory that the phone takes meanwhile, how soon a SIP caller over UDP and an H.323
/// caller on a new connection are answered, and what the phone still holds once the peers stop
/// sending but keep their connections.
void FloodOverManyConnections(benchmark::State& state, Flood kind, size_t connections,
                              std::chrono::seconds length) {
  constexpr auto kSample = 20ms;
  test::RaiseDescriptorLimit();
  RingingPhone phone;
  if (!phone.Start(state)) {
    return;
  }
  const pid_t process = phone.process;
  for (auto _ : state) {
    const double before = phone.Settle();
    double peak = before;
    const auto sample = [&](std::chrono::milliseconds period) {
      for (auto end = std::chrono::steady_clock::now() + period;
           std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(kSample)) {
        peak = std::max(peak, test::GetAnonymousMegabytes(process));
      }
    };
    std::optional<double> invite;
    std::optional<double> setup;
    // Small buffers in the kernel of the benchmark's namespace, so that the answers that are never
    // read wait in the phone within seconds rather than in the kernel.
    std::optional<test::NarrowKernelBuffers> narrow;
    if (!Reads(kind)) {
      narrow.emplace();
    }
    FloodingPeers peers(kind, connections);
    sample(2s);
    invite = phone.caller.Ring();
    setup = TimeSetupToAlerting();
    sample(std::chrono::duration_cast<std::chrono::milliseconds>(length - 2s));
    peers.Stop();
    state.counters["requests_sent"] = static_cast<double>(peers.GetSent());
    sample(3s);
    state.counters["MB_3s_after_flood"] = test::GetAnonymousMegabytes(process);
    if (!Reads(kind)) {
      // Past the time in which a connection that its peer leaves unread is to give up its memory.
      std::this_thread::sleep_for(35s);
      state.counters["MB_38s_after_flood"] = test::GetAnonymousMegabytes(process);
      state.counters["connections_closed"] = static_cast<double>(peers.GetClosed());
    }
    state.counters["MB_before"] = before;
    state.counters["MB_at_most"] = peak;
    if (invite) {
      state.counters["invite_first_response_ms"] = *invite;
    }
    if (setup) {
      state.counters["setup_to_alerting_ms"] = *setup;
    }
    if (!invite || !setup) {
      state.SkipWithError("a caller was not answered during the flood");
      return;
    }
  }
}
const bool kManyFloodsRegistered = [] {
  constexpr std::pair<const char*, Flood> kFloods[] = {
      {"options_unread", Flood::kOptionsOverTCPUnread},
      {"options_read", Flood::kOptionsOverTCP},
      {"status_enquiries_unread", Flood::kStatusEnquiries},
      {"status_enquiries_read", Flood::kStatusEnquiriesRead},
  };
  // Long enough for the kernel's buffers to fill, so that the answers wait in the phone.
  benchmark::RegisterBenchmark("FloodOverManyConnections/options_unread_for_30s/200",
                               FloodOverManyConnections, Flood::kOptionsOverTCPUnread, 200, 30s)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  for (const auto& [name, kind] : kFloods) {
    for (const size_t connections : {50, 200, 500}) {
      benchmark::RegisterBenchmark(
          Format("FloodOverManyConnections/%s/%zu", name, connections).c_str(),
          FloodOverManyConnections, kind, connections, 5s)
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
    }
  }
  return true;
}();

/// Peers that each connect to a port, say their ten messages and close, again and again, on
/// threads of their own until it is destroyed. A peer that finds the backlog full waits a second
/// for its connection at most.
class ChurningPeers {
 public:
  ChurningPeers(uint16_t port, std::string said, size_t count) : said_(std::move(said)) {
    for (size_t i = 0; i < count; ++i) {
      threads_.emplace_back([this, port] { Run(port); });
    }
  }
  ChurningPeers(const ChurningPeers&) = delete;
  ChurningPeers& operator=(const ChurningPeers&) = delete;
  ~ChurningPeers() { Stop(); }

  void Stop() {
    stop_ = true;
    for (std::thread& thread : threads_) {
      if (thread.joinable()) {
        thread.join();
      }
    }
  }
  size_t GetConnections() const { return made_; }

 private:
  void Run(uint16_t port) {
    const sockaddr_in address = IPAddressPortToSockaddr({INADDR_LOOPBACK, port});
    const timeval wait{.tv_sec = 1, .tv_usec = 0};
    while (!stop_) {
      const int peer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
      if (connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        send(peer, said_.data(), said_.size(), MSG_NOSIGNAL);
        ++made_;
      }
      close(peer);
    }
  }

  std::string said_;
  std::atomic<bool> stop_ = false;
  std::atomic<size_t> made_ = 0;
  std::vector<std::thread> threads_;
};

/// Peers that connect, say a little and close, again and again: 200 of them side by side for 20 s,
/// each sending STATUS ENQUIRY ten times over on port 1720 and closing without reading. Then the
/// descriptors that the phone holds, against before, and how soon a caller's SETUP on a new
/// connection is answered with ALERTING.
void ConnectionChurn(benchmark::State& state) {
  constexpr size_t kPeers = 200;
  constexpr auto kLength = 20s;
  test::RaiseDescriptorLimit();
  RingingPhone phone;
  if (!phone.Start(state)) {
    return;
  }
  std::string said;
  for (size_t i = 0; i < 10; ++i) {
    said += FloodRequest(Flood::kStatusEnquiries, i);
  }
  for (auto _ : state) {
    phone.Settle();
    const size_t before = test::CountOpenDescriptors(phone.process);
    size_t made = 0;
    {
      ChurningPeers peers(kCallSignallingPort, said, kPeers);
      std::this_thread::sleep_for(kLength);
      peers.Stop();
      made = peers.GetConnections();
    }
    state.counters["connections"] = static_cast<double>(made);
    state.counters["descriptors_before"] = static_cast<double>(before);
    state.counters["descriptors_after"] =
        static_cast<double>(test::CountOpenDescriptors(phone.process));
    const std::optional<double> setup = TimeSetupToAlerting();
    if (!setup) {
      state.SkipWithError("a caller was not answered after the churn");
      return;
    }
    state.counters["setup_to_alerting_ms"] = *setup;
  }
}
BENCHMARK(ConnectionChurn)->Iterations(1)->Unit(benchmark::kSecond);

/// How soon anything comes back to a caller that connects to `port` anew and sends `request`: from
/// the start of its connect, so that a SYN dropped at a full backlog and sent again counts. None
/// within `patience`.
std::optional<double> TimeFirstAnswerOnNewConnection(uint16_t port, std::string_view request,
                                                     std::chrono::milliseconds patience) {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience);
  const timeval wait{
      .tv_sec = seconds.count(),
      .tv_usec = std::chrono::duration_cast<std::chrono::microseconds>(patience - seconds).count()};
  setsockopt(caller, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  const sockaddr_in address = IPAddressPortToSockaddr({INADDR_LOOPBACK, port});
  std::optional<double> answered;
  if (connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(caller, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    pollfd ready{.fd = caller, .events = POLLIN, .revents = 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(patience - elapsed());
    std::array<uint8_t, 16> start_of_answer;
    if (left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) == 1 &&
        recv(caller, start_of_answer.data(), start_of_answer.size(), 0) > 0) {
      answered = std::chrono::duration<double, std::milli>(elapsed()).count();
    }
  }
  close(caller);
  return answered;
}

/// The median and the ninth decile of a caller's waits, an unanswered one counted as endless.
void ReportWaits(benchmark::State& state, const std::string& name,
                 std::vector<std::optional<double>> waits) {
  std::vector<double> sorted;
  size_t unanswered = 0;
  for (const std::optional<double>& wait : waits) {
    sorted.push_back(wait.value_or(std::numeric_limits<double>::infinity()));
    unanswered += wait ? 0 : 1;
  }
  std::ranges::sort(sorted);
  if (sorted.empty()) {
    return;
  }
  state.counters[name + "_median_ms"] = sorted[sorted.size() / 2];
  state.counters[name + "_90th_percentile_ms"] = sorted[sorted.size() * 9 / 10];
  state.counters[name + "_unanswered"] = static_cast<double>(unanswered);
}

/// 200 peers on port 1720 and 200 on the SIP port over TCP (the SIP port only for baresip), each
/// connecting, sending ten messages (STATUS ENQUIRY, OPTIONS) and closing, again and again for
/// 20 s; from 5 s into it, every 0.5 s, a caller on a new connection: how soon its SETUP and its
/// OPTIONS are first answered, the connections that the peers made, the program's processor time
/// meanwhile, and the descriptors it holds once they have gone, against before.
void ChurnWithCallers(benchmark::State& state, const std::string& program) {
  constexpr size_t kPeersPerPort = 200;
  constexpr auto kLength = 20s;
  constexpr auto kCallersFrom = 5s;
  constexpr auto kCallersApart = 500ms;
  constexpr auto kPatience = 5000ms;
  test::RaiseDescriptorLimit();
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> sipPort = StartSettledCallee(state, callee, workplace, program);
  if (!sipPort) {
    return;
  }
  const bool h323 = program == "velafon";
  if (h323 && !callee->WaitForTcpPort(kCallSignallingPort)) {
    state.SkipWithError("the phone does not listen for H.323 calls");
    return;
  }
  const pid_t process = callee->GetProcessId();
  std::string statusEnquiries;
  std::string options;
  for (size_t i = 0; i < 10; ++i) {
    statusEnquiries += FloodRequest(Flood::kStatusEnquiries, i);
    options += FloodRequest(Flood::kOptionsOverTCP, i);
  }
  const std::string setup(AsText(*MakeTpktFrame(test::Recorded("fast.01.SETUP").octets)));
  for (auto _ : state) {
    const size_t descriptorsBefore = test::CountOpenDescriptors(process);
    const auto processorBefore = test::GetProcessorTime(process);
    std::vector<std::optional<double>> setups;
    std::vector<std::optional<double>> optionsWaits;
    size_t sipConnections = 0;
    size_t h323Connections = 0;
    {
      std::optional<ChurningPeers> h323Peers;
      if (h323) {
        h323Peers.emplace(kCallSignallingPort, statusEnquiries, kPeersPerPort);
      }
      ChurningPeers sipPeers(*sipPort, options, kPeersPerPort);
      const auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(kCallersFrom);
      for (size_t call = 0; std::chrono::steady_clock::now() - start < kLength; ++call) {
        const auto next = std::chrono::steady_clock::now() + kCallersApart;
        std::thread setupCaller;
        if (h323) {
          setupCaller = std::thread([&] {
            setups.push_back(TimeFirstAnswerOnNewConnection(kCallSignallingPort, setup, kPatience));
          });
        }
        const std::string request = Format(
            "OPTIONS sip:callee@127.0.0.1:%u SIP/2.0\r\nVia: SIP/2.0/TCP "
            "127.0.0.1:5076;branch=z9hG4bKcaller%zu\r\nMax-Forwards: 70\r\n"
            "From: <sip:caller@127.0.0.1:5076>;tag=caller\r\nTo: "
            "<sip:callee@127.0.0.1:%u>\r\nCall-ID: caller-%zu\r\nCSeq: 1 OPTIONS\r\n"
            "Content-Length: 0\r\n\r\n",
            *sipPort, call, *sipPort, call);
        optionsWaits.push_back(TimeFirstAnswerOnNewConnection(*sipPort, request, kPatience));
        if (setupCaller.joinable()) {
          setupCaller.join();
        }
        std::this_thread::sleep_until(next);
      }
      sipPeers.Stop();
      sipConnections = sipPeers.GetConnections();
      if (h323Peers) {
        h323Peers->Stop();
        h323Connections = h323Peers->GetConnections();
      }
    }
    const std::chrono::duration<double> processor =
        test::GetProcessorTime(process) - processorBefore;
    std::this_thread::sleep_for(3s);
    state.counters["cpu_s"] = processor.count();
    state.counters["sip_connections"] = static_cast<double>(sipConnections);
    if (h323) {
      state.counters["h323_connections"] = static_cast<double>(h323Connections);
      ReportWaits(state, "setup", setups);
    }
    ReportWaits(state, "options", optionsWaits);
    state.counters["descriptors_before"] = static_cast<double>(descriptorsBefore);
    state.counters["descriptors_3s_after"] =
        static_cast<double>(test::CountOpenDescriptors(process));
  }
}
const bool kChurnWithCallersRegistered = RegisterForBoth("ChurnWithCallers", ChurnWithCallers);

/// `count` peers that connect one after another as fast as they go, each sending an OPTIONS over
/// its connection as soon as it is made, or, `afterAll`, once all are made: how many are answered,
/// and how many are closed unanswered, within 10 s; for Velafon and baresip. Those that wait for
/// the others are silent meanwhile, and the phone keeps the newest 32 silent ones.
void ConnectionsOpenedAtOnce(benchmark::State& state, const std::string& program, size_t count,
                             bool afterAll) {
  test::RaiseDescriptorLimit();
  const Workplace workplace;
  std::optional<test::PeerProgram> callee;
  const std::optional<uint16_t> port = StartSettledCallee(state, callee, workplace, program);
  if (!port) {
    return;
  }
  for (auto _ : state) {
    std::vector<Socket> peers(count);
    std::vector<pollfd> ready(count);
    for (size_t i = 0; i < count; ++i) {
      peers[i].Open(SocketType::kStream);
      peers[i].Connect(IPAddressPortToSockaddr({INADDR_LOOPBACK, *port}));
      ready[i] = {.fd = peers[i].GetDescriptor(), .events = POLLOUT, .revents = 0};
      poll(&ready[i], 1, kConnectPatienceMs);
      ready[i].events = POLLIN;
      if (!afterAll) {
        peers[i].Send(AsBytes(FloodRequest(Flood::kOptionsOverTCP, i)));
      }
    }
    for (size_t i = 0; i < count && afterAll; ++i) {
      peers[i].Send(AsBytes(FloodRequest(Flood::kOptionsOverTCP, i)));
    }
    size_t answered = 0;
    size_t closed = 0;
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         answered + closed < count && std::chrono::steady_clock::now() < end;) {
      if (poll(ready.data(), ready.size(), 100) <= 0) {
        continue;
      }
      for (pollfd& entry : ready) {
        if (entry.fd < 0 || entry.revents == 0) {
          continue;
        }
        // Whatever comes first is the answer's start, or the end of the stream.
        std::array<uint8_t, 16> start;
        ++(recv(entry.fd, start.data(), start.size(), 0) > 0 ? answered : closed);
        entry.fd = -1;
      }
    }
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["closed_unanswered"] = static_cast<double>(closed);
  }
}
const bool kOpenedAtOnceRegistered = [] {
  for (const bool afterAll : {false, true}) {
    for (const size_t count : {40, 2000}) {
      for (const std::string program : {"velafon", "baresip"}) {
        benchmark::RegisterBenchmark(
            Format("ConnectionsOpenedAtOnce/%s/%s/%zu",
                   afterAll ? "sent_after_all" : "sent_at_once", program, count)
                .c_str(),
            ConnectionsOpenedAtOnce, program, count, afterAll)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
      }
    }
  }
  return true;
}();

/// From reading the file until the dialog has painted its rows.
void LoadAndShowAddressBook(benchmark::State& state) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform warns at every window that it cannot size it.
  qputenv("QT_LOGGING_RULES", "default.warning=false");
  int argumentCount = 1;
  char name[] = "phone_bench";
  char* arguments[] = {name, nullptr};
  const QApplication application(argumentCount, arguments);

  GetOptions().AddressBook = test::NewScratchPath("people.dat");
  {
    CAddressBookStore book;
    std::vector<CRespondent> people(static_cast<size_t>(state.range(0)));
    for (size_t number = 0; number < people.size(); ++number) {
      CRespondent& person = people[number];
      person.FullName = Format("Person %zu", number);
      person.NickName = Format("p%zu", number);
      person.H323Mode = CRespondent::kDirectCall;
      person.DirectCallAddress = Format("192.0.2.%zu", number % 250 + 1);
    }
    if (!book.AddRecords(people, nullptr) || !book.Save()) {
      state.SkipWithError("the book cannot be written");
      return;
    }
  }
  for (auto _ : state) {
    CAddressBookStore book;
    if (!book.Load() || book.GetCount() != static_cast<size_t>(state.range(0))) {
      state.SkipWithError("the book cannot be read");
    }
    CDlgAddressBook dialog(book);
    dialog.Create();
    dialog.repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(LoadAndShowAddressBook)->Arg(10'000)->Unit(benchmark::kMillisecond);

/// Lists people in the real program's ILS Directory Browser, from the directory that
/// directory_window_bench reads, in a process of its own with its listings made ahead: from the
/// press of Refresh until the window shows them all, the last person among them, right after
/// ldapsearch has read the same listing from the same server.
void ListPeopleInTheWindow(benchmark::State& state) {
  constexpr char kBrowser[] = "ILS Directory Browser";
  constexpr std::chrono::milliseconds kListingPatience = 120s;
  // The window's thread, which idle wakes for about a thousandth of its time, is busy for more
  // than a quarter of a sample only while there is work; once it has been quiet for half a second
  // it has shown all that it was sent.
  constexpr std::chrono::milliseconds kSample = 20ms;
  constexpr int kBusyShare = 4;
  constexpr std::chrono::milliseconds kStill = 500ms;
  const int people = static_cast<int>(state.range());
  const uint16_t port = kLDAPPort;
  // ldapsearch searches as message 2; the program numbers its searches on from its session's
  // count, so a run that asks for a number beyond these fails.
  test::PeerProgram server({test::BuildPath("bench/directory_listing_server").string(),
                            std::to_string(port), std::to_string(people), "2", "3", "4", "5", "6",
                            "7"});
  if (!server.WaitForOutput("ready") || !server.WaitForTcpPort(port)) {
    state.SkipWithError("the directory did not start");
    return;
  }
  test::PhoneProgram phone;
  phone.Configure([&](Options& options) {
    options.ServerAddress = "127.0.0.1";
    options.ServerPort = port;
  });
  phone.Start();
  state.counters["anonymous_MB_before"] =
      test::GetAnonymousMegabytes(phone.Process().GetProcessId());
  const auto countSent = [&] {
    const std::string said = server.GetErrors();
    int sent = 0;
    for (size_t at = said.find("sent\n"); at != std::string::npos;
         at = said.find("sent\n", at + 1)) {
      ++sent;
    }
    return sent;
  };
  const test::Target lastPerson{
      .containing = Format("|Given%06d|", people - 1), .kind = "Row", .window = kBrowser};
  const test::Target anyPerson{.kind = "Row", .window = kBrowser};
  // Its time on a core and waiting for one; the window's thread alone, since the sound devices'
  // threads keep time on their own. The rest of the listing it slept, waiting for the X server,
  // for Qt's painting threads or for the directory.
  struct ThreadTimes {
    std::chrono::nanoseconds running{};
    std::chrono::nanoseconds waiting{};
  };
  const std::string windowThread = Format(
      "/proc/%d/task/%d/schedstat", phone.Process().GetProcessId(), phone.Process().GetProcessId());
  const auto windowTimes = [&] {
    std::ifstream schedstat(windowThread);
    long long running = 0;
    long long waiting = 0;
    schedstat >> running >> waiting;
    return ThreadTimes{std::chrono::nanoseconds(running), std::chrono::nanoseconds(waiting)};
  };
  const auto windowWork = [&] {
    const ThreadTimes times = windowTimes();
    return times.running + times.waiting;
  };
  double ldapsearchSeconds = 0;
  double shownSeconds = 0;
  size_t rows = 0;
  int iteration = 0;
  for (auto _ : state) {
    const auto ldapsearchStart = std::chrono::steady_clock::now();
    const test::ProgramResult ldapsearch =
        test::RunProgram({"ldapsearch", "-x", "-LLL", "-H", Format("ldap://127.0.0.1:%u", port),
                          "-b", "objectClass=RTPerson", "-s", "base",
                          "(&(objectClass=RTPerson)(cn=%)(sappid=ms-netmeeting))", "givenname"});
    ldapsearchSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - ldapsearchStart).count();
    size_t listed = 0;
    for (size_t at = ldapsearch.output.find("\ndn: "); at != std::string::npos;
         at = ldapsearch.output.find("\ndn: ", at + 1)) {
      ++listed;
    }
    listed += ldapsearch.output.starts_with("dn: ") ? 1 : 0;
    if (ldapsearch.status != 0 || listed != static_cast<size_t>(people)) {
      state.SkipWithError(Format("ldapsearch listed %zu people", listed).c_str());
      break;
    }
    const int sentBefore = countSent();
    if (iteration == 0) {
      phone.Click({.id = IDC_ADDRESSBOOK});
    }
    // Opened, the browser lists the default server at once; after that, Refresh lists it anew. The
    // button is found before the clock starts, since finding it has the window tell all its rows.
    const QPoint button =
        phone
            .Find(iteration++ == 0
                      ? test::Target{.id = CDlgAddressBook::kDirectory, .window = "Address Book"}
                      : test::Target{.id = CDlgILSDirectory::kRefresh, .window = kBrowser})
            .rect.center();
    const ThreadTimes startTimes = windowTimes();
    const auto start = std::chrono::steady_clock::now();
    if (!phone.Desktop().Input(
            {"mousemove", std::to_string(button.x()), std::to_string(button.y()), "click", "1"})) {
      state.SkipWithError("the button cannot be clicked");
      break;
    }
    if (!test::WaitUntil([&] { return countSent() > sentBefore; }, kListingPatience)) {
      state.SkipWithError("the directory did not send its listing");
      break;
    }
    // Asking the window what it shows makes it tell all its rows, which would hold it back; so the
    // listing has settled once the window's thread has stopped working, and the window is asked
    // only then whether it shows them all.
    std::chrono::nanoseconds worked = windowWork();
    auto sampled = std::chrono::steady_clock::now();
    auto settled = sampled;
    ThreadTimes settledTimes = windowTimes();
    // What the phone holds at most while the people come, weighed at each sample.
    double highestMegabytes = 0;
    if (!test::WaitUntil(
            [&] {
              const auto now = std::chrono::steady_clock::now();
              if (now - sampled >= kSample) {
                highestMegabytes = std::max(
                    highestMegabytes, test::GetAnonymousMegabytes(phone.Process().GetProcessId()));
                const ThreadTimes times = windowTimes();
                const std::chrono::nanoseconds cpu = times.running + times.waiting;
                if (cpu - worked > (now - sampled) / kBusyShare) {
                  settled = now;
                  settledTimes = times;
                }
                worked = cpu;
                sampled = now;
              }
              return now - settled >= kStill;
            },
            kListingPatience)) {
      state.SkipWithError("the program does not settle");
      break;
    }
    // Before the window is asked what it shows, which makes it describe every row.
    const double settledMegabytes = test::GetAnonymousMegabytes(phone.Process().GetProcessId());
    if (phone.FindAll(lastPerson).empty()) {
      state.SkipWithError("the last person is not shown");
      break;
    }
    rows = phone.FindAll(anyPerson).size();
    shownSeconds = std::chrono::duration<double>(settled - start).count();
    if (rows != static_cast<size_t>(people)) {
      state.SkipWithError(Format("the window shows %zu rows", rows).c_str());
      break;
    }
    if (const std::string said = server.GetErrors();
        said.find("while the client waits") != std::string::npos) {
      std::fprintf(stderr, "%s", said.c_str());
      state.SkipWithError("the directory made the listing while the browser waited for it");
      break;
    }
    state.counters["shown_s"] = shownSeconds;
    state.counters["ldapsearch_s"] = ldapsearchSeconds;
    state.counters["times_ldapsearch"] = shownSeconds / ldapsearchSeconds;
    const double onCore =
        std::chrono::duration<double>(settledTimes.running - startTimes.running).count();
    const double awaitingCore =
        std::chrono::duration<double>(settledTimes.waiting - startTimes.waiting).count();
    state.counters["on_core_s"] = onCore;
    state.counters["awaiting_core_s"] = awaitingCore;
    state.counters["asleep_s"] = shownSeconds - onCore - awaitingCore;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["anonymous_MB_at_most"] = highestMegabytes;
    state.counters["anonymous_MB"] = settledMegabytes;
    state.counters["anonymous_MB_asked"] =
        test::GetAnonymousMegabytes(phone.Process().GetProcessId());
    std::fprintf(stderr,
                 "listing %d: shown in %.2f s (the window's thread %.2f s on a core, %.2f s "
                 "waiting for one, %.2f s asleep), ldapsearch %.2f s, %.0f MB at most, %.0f MB "
                 "once shown, %.0f MB once the window has described its rows\n",
                 iteration, shownSeconds, onCore, awaitingCore,
                 shownSeconds - onCore - awaitingCore, ldapsearchSeconds, highestMegabytes,
                 settledMegabytes, state.counters["anonymous_MB_asked"].value);
  }
}
BENCHMARK(ListPeopleInTheWindow)
    ->Arg(100'000)
    ->Iterations(4)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace velafon
