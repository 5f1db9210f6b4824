#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "app/directory/dlg_ils_directory.h"
#include "tests/app/support/widgets.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/support/peer_program.h"
#include "tests/support/process_figures.h"

namespace velafon {
namespace {

using Server = test::ScriptedLDAPServer;
using Clock = std::chrono::steady_clock;

/// A directory that answers each search with the benchmark's number of people. The listing is made
/// when the search comes, untimed, as a server would have it ready.
struct ListingServer {
  ListingServer(ProtocolDriver& driver, benchmark::State& state)
      : server(driver, 389, [this, &state](std::string_view operation, uint32_t id) {
          if (operation == "bindRequest") {
            server.Send(Server::Result(id, "bindResponse"));
          } else if (operation == "searchRequest") {
            state.PauseTiming();
            listing.clear();
            for (int64_t person = 0; person < state.range(); ++person) {
              AppendBytes(listing, Server::ListedPerson(id, static_cast<int>(person)));
            }
            AppendBytes(listing, Server::Result(id, "searchResDone"));
            state.ResumeTiming();
            madeAt = Clock::now();
            server.Send(listing);
          }
        }) {}

  /// What it has and has yet to send.
  double GetMegabytes() const {
    return server.GetUnsentMegabytes() + static_cast<double>(listing.capacity()) / (1 << 20);
  }

  Bytes listing;
  Clock::time_point madeAt;
  Server server;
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
  ListingServer server(window.driver, state);
  Clock::time_point last;
  double held = 0;
  double longestTurnMs = 0;
  int shown = 0;
  double endedSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto browser = std::make_unique<CDlgILSDirectory>();
    browser->Create();
    const double before = test::GetHeapMegabytes();
    const QAbstractItemModel& rows =
        *FindControl<QTreeView>(*browser, CDlgILSDirectory::kList)->model();
    state.ResumeTiming();
    browser->SetServer("127.0.0.1", 389, true);
    last = Clock::now();
    const Clock::time_point start = Clock::now();
    const auto turn = [&] {
      QApplication::processEvents();
      const Clock::time_point now = Clock::now();
      // Making the listing is the server's time.
      last = std::max(last, server.madeAt);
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
    held = test::GetHeapMegabytes() - server.GetMegabytes() - before;
    browser.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["listing_MB"] = static_cast<double>(server.listing.size()) / (1 << 20);
  state.counters["MB_held"] = held;
  state.counters["KB_a_person"] = held * 1024 / static_cast<double>(state.range());
  state.counters["longest_turn_ms"] = longestTurnMs;
  state.counters["rows"] = shown;
  state.counters["ended_s"] = endedSeconds;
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
  ListingServer server(services.driver, state);
  for (auto _ : state) {
    test::PeerProgram ldapsearch({"ldapsearch", "-x", "-LLL", "-H", "ldap://127.0.0.1:389", "-b",
                                  "objectClass=RTPerson", "-s", "base",
                                  "(&(objectClass=RTPerson)(cn=%)(sappid=ms-netmeeting))"});
    if (!services.loop.RunInRealTimeUntil([&] { return !ldapsearch.IsRunning(); }, 120000) ||
        ldapsearch.WaitForExit() != 0) {
      state.SkipWithError("ldapsearch failed");
    }
  }
  state.counters["listing_MB"] = static_cast<double>(server.listing.size()) / (1 << 20);
}
BENCHMARK(ListPeopleWithLdapsearch)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velafon
