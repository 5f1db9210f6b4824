// A directory that answers every search with the same listing of people, from a process of its own,
// so that a client's time to read the listing holds none of the server's work.
// Usage: directory_listing_server PORT PEOPLE MESSAGE...
// Each answer carries the number of the search it answers, so the listing is made ahead for each
// message number given. It says "ready" and the listing's size once it listens, with the listings
// made, "sent" each time it has handed a whole listing to its connection, and serves until it is
// stopped.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/scripted_ldap_server.h"

namespace velafon {
namespace {

using Server = test::ScriptedLDAPServer;

Bytes MakeListing(uint32_t messageId, int people) {
  Bytes listing;
  for (int person = 0; person < people; ++person) {
    AppendBytes(listing, Server::ListedPerson(messageId, person));
  }
  AppendBytes(listing, Server::Result(messageId, "searchResDone"));
  return listing;
}

int Serve(uint16_t port, int people, const std::vector<uint32_t>& searches) {
  test::DirectoryServices services;
  // Each listing is made once for its message number, before it is asked for where it can be.
  std::map<uint32_t, Bytes> listings;
  uint64_t owed = 0;
  bool told = true;
  for (const uint32_t id : searches) {
    listings.emplace(id, MakeListing(id, people));
  }
  Server server(services.driver, port, [&](std::string_view operation, uint32_t id) {
    if (operation == "bindRequest") {
      server.Send(Server::Result(id, "bindResponse"));
    } else if (operation == "searchRequest") {
      auto listing = listings.find(id);
      if (listing == listings.end()) {
        std::fprintf(stderr, "Making a listing for message %u while the client waits\n", id);
        listing = listings.emplace(id, MakeListing(id, people)).first;
      }
      server.Send(listing->second);
      owed += listing->second.size();
      told = false;
    }
  });
  std::fprintf(stderr, "ready: %zu octets\n", listings.begin()->second.size());
  for (;;) {
    (void)services.loop.RunInRealTimeUntil([&] {
      if (!told && server.GetSentOctets() >= owed) {
        told = true;
        std::fprintf(stderr, "sent\n");
      }
      return false;
    });
  }
}

}  // namespace
}  // namespace velafon

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "Usage: %s PORT PEOPLE MESSAGE...\n", argv[0]);
    return 2;
  }
  std::vector<uint32_t> searches;
  for (int arg = 3; arg < argc; ++arg) {
    searches.push_back(static_cast<uint32_t>(std::strtoul(argv[arg], nullptr, 10)));
  }
  return velafon::Serve(static_cast<uint16_t>(std::atoi(argv[1])), std::atoi(argv[2]), searches);
}
