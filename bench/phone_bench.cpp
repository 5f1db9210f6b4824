// The real program with its window open, on a real sound server; and its address book.

#include <chrono>
#include <string>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/address_book/address_book_store.h"
#include "app/address_book/dlg_address_book.h"
#include "core/format.h"
#include "core/options.h"
#include "h323/transport_address.h"
#include "sip/message/host_port.h"
#include "tests/sip/support/sipp.h"
#include "tests/sound/sound_room.h"
#include "tests/support/paths.h"
#include "tests/support/ports.h"
#include "tests/support/process_figures.h"
#include "tests/support/scratch_files.h"
#include "tests/system/support/x_desktop.h"

namespace velafon {
namespace {

using namespace std::chrono_literals;

struct Workplace {
  test::PeerProgram StartPhone(std::vector<std::string> arguments = {}) const {
    test::PeerSetup setup{.environment = room.Environment()};
    // Without the extra buffering that the tests allow themselves.
    setup.environment.insert(setup.environment.end(),
                             {"PULSE_LATENCY_MSEC", desktop.Environment()});
    arguments.insert(arguments.begin(), test::BuildPath("velafon"));
    return test::PeerProgram(std::move(arguments), setup);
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

}  // namespace
}  // namespace velafon
