#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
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

/// A directory in a process of its own that answers each search with that many people, its listing
/// made before it is asked, as a server would have it ready. One serves every benchmark of its
/// size, so that the browser and ldapsearch read from the same server.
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
                  std::to_string(people)}) {
    ready_ = program_.WaitForOutput("ready") && program_.WaitForTcpPort(port);
    const std::string said = program_.GetErrors();
    if (const size_t size = said.find("ready: "); size != std::string::npos) {
      listingMegabytes_ = std::strtod(said.c_str() + size + 7, nullptr) / (1 << 20);
    }
  }

  bool IsReady() const { return ready_; }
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

/// Lists people in the ILS Directory Browser, from pressing Refresh until the last row is in the
/// window and the listing has ended. Besides the time, it tells what the phone holds once they are
/// all shown (without what the server holds) and the longest that the window had to wait between
/// two turns of its loop, in which a key press would be handled.
void ListPeopleInTheBrowser(benchmark::State& state) {
  Window window;
  ListingServer& server = ListingServer::Of(state.range());
  if (!server.IsReady()) {
    state.SkipWithError("the directory did not start");
    return;
  }
  Clock::time_point last;
  double held = 0;
  double longestTurnMs = 0;
  int shown = 0;
  double endedSeconds = 0;
  int paints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto browser = std::make_unique<CDlgILSDirectory>();
    browser->Create();
    const double before = test::GetHeapMegabytes();
    QTreeView& list = *FindControl<QTreeView>(*browser, CDlgILSDirectory::kList);
    const QAbstractItemModel& rows = *list.model();
    PaintCounter paintCounter;
    list.viewport()->installEventFilter(&paintCounter);
    state.ResumeTiming();
    browser->SetServer("127.0.0.1", server.GetPort(), true);
    last = Clock::now();
    const Clock::time_point start = Clock::now();
    const auto turn = [&] {
      QApplication::processEvents();
      const Clock::time_point now = Clock::now();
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
    endedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The last rows can follow the listing's end by a moment.
    const bool whole = ended && window.loop.RunInRealTimeUntil(
                                    [&] {
                                      turn();
                                      return rows.rowCount() == state.range();
                                    },
                                    1000);
    state.PauseTiming();
    shown = rows.rowCount();
    if (!whole) {
      std::fprintf(stderr, "The listing ended after %.1f s with %d of %lld people shown\n",
                   endedSeconds, shown, static_cast<long long>(state.range()));
      state.SkipWithError("the listing is incomplete");
      break;
    }
    browser->repaint();
    paints = paintCounter.paints;
    held = test::GetHeapMegabytes() - before;
    browser.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["listing_MB"] = server.GetListingMegabytes();
  state.counters["MB_held"] = held;
  state.counters["KB_a_person"] = held * 1024 / static_cast<double>(state.range());
  state.counters["longest_turn_ms"] = longestTurnMs;
  state.counters["rows"] = shown;
  state.counters["ended_s"] = endedSeconds;
  state.counters["paints"] = paints;
}
BENCHMARK(ListPeopleInTheBrowser)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The same listing, from the same server, by OpenLDAP's ldapsearch.
void ListPeopleWithLdapsearch(benchmark::State& state) {
  test::DirectoryServices services;
  ListingServer& server = ListingServer::Of(state.range());
  if (!server.IsReady()) {
    state.SkipWithError("the directory did not start");
    return;
  }
  for (auto _ : state) {
    test::PeerProgram ldapsearch({"ldapsearch", "-x", "-LLL", "-H",
                                  Format("ldap://127.0.0.1:%u", server.GetPort()), "-b",
                                  "objectClass=RTPerson", "-s", "base",
                                  "(&(objectClass=RTPerson)(cn=%)(sappid=ms-netmeeting))"});
    if (!services.loop.RunInRealTimeUntil([&] { return !ldapsearch.IsRunning(); }, 120000) ||
        ldapsearch.WaitForExit() != 0) {
      state.SkipWithError("ldapsearch failed");
    }
  }
  state.counters["listing_MB"] = server.GetListingMegabytes();
}
BENCHMARK(ListPeopleWithLdapsearch)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velafon
