#include <benchmark/benchmark.h>

#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"

namespace velafon {
namespace {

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
  for (auto _ : state) {
    if (std::ssize(services.Perform(object->ListPersons())) < state.range()) {
      state.SkipWithError("the listing is incomplete");
    }
  }
}
BENCHMARK(ListPeople)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velafon
