#include <algorithm>
#include <utility>

#include <benchmark/benchmark.h>

#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/support/process_figures.h"

namespace velafon {
namespace {

/// Counts the people that a listing brings, and samples the heap as they come.
struct ListingWatch : ILSOperationListener {
  explicit ListingWatch(const test::ScriptedLDAPServer& sender) : server(sender) {}

  /// What the phone holds beyond `before`, without what the server has yet to send.
  double Held() const { return test::GetHeapMegabytes() - server.GetUnsentMegabytes() - before; }

  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& /*operation*/) override {
    constexpr size_t kSampleEvery = 1000;
    if (event.entry && ++entries % kSampleEvery == 0) {
      most = std::max(most, Held());
    } else if (event.allEntries) {
      held = Held();
      most = std::max(most, held);
    }
  }

  const test::ScriptedLDAPServer& server;
  double before = test::GetHeapMegabytes();
  size_t entries = 0;
  double most = 0;
  double held = 0;
};

/// Lists people from a server that sends the whole listing at once. Besides the time, it tells the
/// listing's size on the wire, the most that the phone held while it came (sampled every thousand
/// people, without what the server still had to send), and what the phone holds once it is whole.
void ListPeople(benchmark::State& state) {
  using Server = test::ScriptedLDAPServer;
  constexpr uint32_t kSearchId = 3;
  test::DirectoryServices services;
  Bytes listing;
  for (int64_t i = 0; i < state.range(); ++i) {
    AppendBytes(listing, Server::Entry(kSearchId, Format("person%d@example.org", i)));
  }
  AppendBytes(listing, Server::Result(kSearchId, "searchResDone"));

  Server server(services.driver, 389, [&](std::string_view operation, uint32_t id) {
    if (operation == "bindRequest") {
      server.Send(Server::Result(id, "bindResponse"));
    } else if (operation == "searchRequest") {
      server.Send(listing);
    }
  });
  const Ref<ILSObject> object = services.ObjectOn(389);
  double most = 0;
  double held = 0;
  for (auto _ : state) {
    ListingWatch watch(server);
    const Ref<ILSOperation> operation = object->ListPersons();
    operation->AddListener(&watch);
    if (!operation->Perform() || !services.loop.RunInRealTimeUntil([&] {
          return operation->GetState() == ILSOperationState::kClosed;
        }) ||
        std::cmp_less(watch.entries, state.range())) {
      state.SkipWithError("the listing is incomplete");
    }
    most = std::max(most, watch.most);
    held = std::max(held, watch.held);
  }
  state.counters["listing_MB"] = static_cast<double>(listing.size()) / (1 << 20);
  state.counters["MB_at_most"] = most;
  state.counters["MB_held"] = held;
}
BENCHMARK(ListPeople)->Arg(2500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velafon
