#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "app/directory/dlg_ils_directory.h"
#include "core/format.h"
#include "directory/ldap/ldap_port.h"
#include "tests/app/support/widgets.h"
#include "tests/directory/support/directory_services.h"
#include "tests/support/paths.h"
#include "tests/support/peer_program.h"
#include "tests/support/process_figures.h"

namespace velafon {
namespace {

using Clock = std::chrono::steady_clock;

/// The browser's second column, after the capabilities.
constexpr int kFirstNameColumn = 1;
/// How often the heap in use is weighed while people come. Weighing walks the allocator's free
/// lists, which takes up to a millisecond and a half while a listing comes, so weighing at every
/// turn, or even every 10 ms, would slow the listing down by a tenth or more.
constexpr std::chrono::milliseconds kWeighingPeriod{100};

/// A directory in a process of its own that answers each search with that many people, its listing
/// made before it is asked, as a server would have it ready. One serves every benchmark of its
/// size, so that the browser and ldapsearch read from the same server.
///
/// Each answer carries its search's message number: ldapsearch searches as message 2, after its
/// bind, and the browser as message 3, after its bind and the number its session keeps.
class ListingServer {
 public:
  static ListingServer& Of(int64_t people) {
    static std::map<int64_t, std::unique_ptr<ListingServer>> servers;
    std::unique_ptr<ListingServer>& server = servers[people];
    if (!server) {
      server = std::make_unique<ListingServer>(static_cast<uint16_t>(kLDAPPort + servers.size()),
                                               people);
    }
    return *server;
  }

  ListingServer(uint16_t port, int64_t people)
      : port_(port),
        program_({test::BuildPath("bench/directory_listing_server").string(), std::to_string(port),
                  std::to_string(people), "2", "3"}) {
    ready_ = program_.WaitForOutput("ready") && program_.WaitForTcpPort(port);
    const std::string said = program_.GetErrors();
    if (const size_t size = said.find("ready: "); size != std::string::npos) {
      listingMegabytes_ = std::strtod(said.c_str() + size + 7, nullptr) / (1 << 20);
    }
  }

  bool IsReady() const { return ready_; }
  /// Whether a client had to wait while a listing was made for a search of another number, which
  /// would count the server's work as the client's.
  bool MadeAListingWhileAsked() {
    return program_.GetErrors().find("while the client waits") != std::string::npos;
  }
  uint16_t GetPort() const { return port_; }
  double GetListingMegabytes() const { return listingMegabytes_; }

 private:
  uint16_t port_;
  test::PeerProgram program_;
  bool ready_ = false;
  double listingMegabytes_ = 0;
};

/// Counts how often the list is painted.
struct PaintCounter : QObject {
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    paints += event->type() == QEvent::Paint ? 1 : 0;
    return false;
  }
  int paints = 0;
};

struct Window : test::Widgets, test::DirectoryServices {
  SubsystemRegistration client{kILSClientName, &ils};
};

/// What the kernel counts of the calling thread: its time on a core, and its time ready to run but
/// waiting for one. The rest of the wall time it slept, waiting for something to do.
struct ThreadTimes {
  static ThreadTimes Now() {
    std::ifstream schedstat(Format("/proc/self/task/%ld/schedstat", syscall(SYS_gettid)));
    long long running = 0;
    long long waiting = 0;
    schedstat >> running >> waiting;
    return {std::chrono::nanoseconds(running), std::chrono::nanoseconds(waiting)};
  }
  ThreadTimes operator-(const ThreadTimes& earlier) const {
    return {running - earlier.running, waiting - earlier.waiting};
  }
  std::chrono::nanoseconds running{};
  std::chrono::nanoseconds waiting{};
};

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

/// Lists the people with OpenLDAP's ldapsearch; its wall time, or nothing if it failed or listed
/// another number of people.
std::optional<double> TimeLdapsearch(test::ManualLoop& loop, uint16_t port, int64_t people) {
  const Clock::time_point start = Clock::now();
  test::PeerProgram ldapsearch({"ldapsearch", "-x", "-LLL", "-H",
                                Format("ldap://127.0.0.1:%u", port), "-b", "objectClass=RTPerson",
                                "-s", "base",
                                "(&(objectClass=RTPerson)(cn=%)(sappid=ms-netmeeting))"});
  if (!loop.RunInRealTimeUntil([&] { return !ldapsearch.IsRunning(); }, 120000) ||
      ldapsearch.WaitForExit() != 0) {
    return std::nullopt;
  }
  const double seconds = Seconds(Clock::now() - start);
  // Counted where it lies: a copy of a listing of 100,000 would double what the benchmark takes.
  const std::string listing = ldapsearch.GetOutput();
  int64_t listed = listing.starts_with("dn: ") ? 1 : 0;
  for (size_t at = listing.find("\ndn: "); at != std::string::npos;
       at = listing.find("\ndn: ", at + 1)) {
    ++listed;
  }
  if (listed != people) {
    return std::nullopt;
  }
  return seconds;
}

/// Lists people in the ILS Directory Browser, from pressing Refresh until the last row is in the
/// window and the listing has ended, right after ldapsearch has read the same listing from the same
/// server. Besides the time, it tells where the window's thread spent it (on a core, waiting for
/// one, or asleep with nothing to do), how often the list was painted, what the phone holds at most
/// while they come and once they are all shown (without what the server holds, which is in a
/// process of its own, nor ldapsearch's listing, which is let go first) and the longest that the
/// window had to wait between two turns of its loop, in which a key press would be handled.
void ListPeopleInTheBrowser(benchmark::State& state) {
  Window window;
  ListingServer& server = ListingServer::Of(state.range());
  if (!server.IsReady()) {
    state.SkipWithError("the directory did not start");
    return;
  }
  Clock::time_point last;
  double held = 0;
  double peak = 0;
  double longestTurnMs = 0;
  int shown = 0;
  double ldapsearchSeconds = 0;
  double listedSeconds = 0;
  ThreadTimes spent;
  int paints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::optional<double> ldapsearch =
        TimeLdapsearch(window.loop, server.GetPort(), state.range());
    if (!ldapsearch) {
      state.SkipWithError("ldapsearch failed or listed another number of people");
      break;
    }
    ldapsearchSeconds = *ldapsearch;
    auto browser = std::make_unique<CDlgILSDirectory>();
    browser->Create();
    const double before = test::GetHeapMegabytes();
    QTreeView& list = *FindControl<QTreeView>(*browser, CDlgILSDirectory::kList);
    const QAbstractItemModel& rows = *list.model();
    PaintCounter paintCounter;
    list.viewport()->installEventFilter(&paintCounter);
    state.ResumeTiming();
    const ThreadTimes startTimes = ThreadTimes::Now();
    const Clock::time_point start = Clock::now();
    browser->SetServer("127.0.0.1", server.GetPort(), true);
    last = Clock::now();
    double highest = before;
    Clock::time_point weighed = last;
    const auto turn = [&] {
      QApplication::processEvents();
      const Clock::time_point now = Clock::now();
      if (now - weighed >= kWeighingPeriod) {
        highest = std::max(highest, test::GetHeapMegabytes());
        weighed = now;
      }
      longestTurnMs =
          std::max(longestTurnMs, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    const bool ended = window.loop.RunInRealTimeUntil(
        [&] {
          turn();
          return window.ils.GetObjects().at(0)->GetOperationCount() == 0;
        },
        120000);
    // The last rows can follow the listing's end by a moment.
    const bool whole = ended && window.loop.RunInRealTimeUntil(
                                    [&] {
                                      turn();
                                      return rows.rowCount() == state.range();
                                    },
                                    1000);
    // The columns are still fitted to the last rows, a slice a turn.
    while (whole && window.loop.RunOne(0)) {
      turn();
    }
    listedSeconds = Seconds(Clock::now() - start);
    spent = ThreadTimes::Now() - startTimes;
    state.PauseTiming();
    if (server.MadeAListingWhileAsked()) {
      state.SkipWithError("the directory made the listing while the browser waited for it");
      break;
    }
    shown = rows.rowCount();
    const QString lastShown =
        shown > 0 ? rows.index(shown - 1, kFirstNameColumn).data().toString() : "";
    if (whole &&
        lastShown != Format("Given%06lld", static_cast<long long>(state.range() - 1)).c_str()) {
      std::fprintf(stderr, "The last row shows %s\n", lastShown.toStdString().c_str());
      state.SkipWithError("the last person is not the last row");
      break;
    }
    if (!whole) {
      std::fprintf(stderr, "The listing ended after %.1f s with %d of %lld people shown\n",
                   listedSeconds, shown, static_cast<long long>(state.range()));
      state.SkipWithError("the listing is incomplete");
      break;
    }
    browser->repaint();
    paints = paintCounter.paints;
    const double after = test::GetHeapMegabytes();
    held = after - before;
    peak = std::max(highest, after) - before;
    browser.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["listing_MB"] = server.GetListingMegabytes();
  state.counters["MB_held"] = held;
  state.counters["MB_at_most"] = peak;
  state.counters["KB_a_person"] = held * 1024 / static_cast<double>(state.range());
  state.counters["longest_turn_ms"] = longestTurnMs;
  state.counters["rows"] = shown;
  state.counters["paints"] = paints;
  state.counters["listed_s"] = listedSeconds;
  state.counters["on_core_s"] = Seconds(spent.running);
  state.counters["awaiting_core_s"] = Seconds(spent.waiting);
  state.counters["asleep_s"] = listedSeconds - Seconds(spent.running + spent.waiting);
  state.counters["ldapsearch_s"] = ldapsearchSeconds;
  state.counters["times_ldapsearch"] = listedSeconds / ldapsearchSeconds;
}
BENCHMARK(ListPeopleInTheBrowser)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velafon
