#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

#include <benchmark/benchmark.h>

#include "asn1/coding.h"
#include "directory/ldap/ldap_search_entry.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"
#include "tests/support/process_figures.h"

namespace {

/// Every allocation of the program, so that a benchmark can tell how many its work makes.
std::atomic<uint64_t> allocations{0};

}  // namespace

// GCC sees the free of the replaced operator delete as a mismatch for the new that it inlines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, size_t /*size*/) noexcept {
  std::free(memory);
}

#pragma GCC diagnostic pop

namespace velafon {
namespace {

/// Counts the allocations made while it lives.
struct AllocationCount {
  uint64_t Get() const { return allocations.load(std::memory_order_relaxed) - start; }
  uint64_t start = allocations.load(std::memory_order_relaxed);
};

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
  uint64_t allocated = 0;
  for (auto _ : state) {
    const AllocationCount count;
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
    allocated = count.Get();
  }
  state.counters["listing_MB"] = static_cast<double>(listing.size()) / (1 << 20);
  state.counters["allocations_a_person"] =
      static_cast<double>(allocated) / static_cast<double>(state.range());
  state.counters["MB_at_most"] = most;
  state.counters["MB_held"] = held;
}
BENCHMARK(ListPeople)->Arg(2500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Makes the people of a listing, as the directory browser asks for them, from the octets of their
/// messages: read straight from them (the argument 1), or by the general decoder (0).
void ReadListedPeople(benchmark::State& state) {
  using Server = test::ScriptedLDAPServer;
  constexpr int kPeople = 10000;
  test::DirectoryServices services;
  std::vector<COctetBuffer> messages;
  for (int i = 0; i < kPeople; ++i) {
    messages.push_back(Server::ListedPerson(2, i));
  }
  const bool direct = state.range() != 0;
  uint64_t allocated = 0;
  size_t people = 0;
  for (auto _ : state) {
    const AllocationCount count;
    for (const COctetBuffer& message : messages) {
      if (direct) {
        COctetBuffer octets = message;
        const std::optional<LDAPSearchEntry> entry = LDAPSearchEntry::Read(octets);
        people += entry ? ILSSearchResultEntry(*entry).GetAttributeList().GetCount() != 0 : 0;
      } else {
        const ASN1ValuePtr value = DecodeBer(kLDAPModule, "LDAPMessage", message);
        const LDAPSearchEntry entry =
            LDAPSearchEntry::FromValue(ASN1View(value)["protocolOp"]["searchResEntry"]);
        people += ILSSearchResultEntry(entry).GetAttributeList().GetCount() != 0;
      }
    }
    allocated = count.Get();
  }
  if (std::cmp_not_equal(people, state.iterations() * kPeople)) {
    state.SkipWithError("a person was not read");
  }
  // Each copy of a message stands for the frame that the decoder cuts from what it receives.
  state.counters["allocations_a_person"] = static_cast<double>(allocated) / kPeople;
  state.counters["us_a_person"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPeople,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadListedPeople)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velafon
