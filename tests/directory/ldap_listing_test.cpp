#include <filesystem>

#include <gmock/gmock.h>

#include "directory/ldap/ldap_filter_reader.h"
#include "directory/ldap/ldap_port.h"
#include "directory/ldap/ldap_text.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/slapd.h"
#include "tests/support/process_figures.h"
#include "tests/support/scratch_files.h"

namespace velafon {
namespace {

constexpr int kPeople = 100000;

/// The people of a large directory, each about as long as an entry of an ILS listing.
std::string People() {
  std::string ldif = "dn: o=test\nobjectClass: organization\no: test\n\n";
  for (int i = 0; i < kPeople; ++i) {
    ldif += Format(
        "dn: cn=person%06d,o=test\nobjectClass: person\ncn: person%06d\nsn: Someone\n"
        "description: %s\n\n",
        i, i, std::string(200, 'x'));
  }
  return ldif;
}

std::string Database() {
  const std::string folder = test::NewScratchPath("database");
  std::filesystem::create_directory(folder);
  return "include /etc/ldap/schema/core.schema\ndatabase mdb\nsuffix o=test\ndbnosync\n"
         "sizelimit unlimited\nmaxsize 1073741824\ndirectory " +
         folder + "\n";
}

/// Follows a search: the entries' names in order, and the most that the heap grew while they came.
struct ListingWatch : LDAPRequestListener {
  void OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) override {
    constexpr int kSampleEvery = 1000;
    const LDAPSearchEntry* entry = request.GetLastEntry();
    if (code == LDAP_REQUEST_EVENT_RESPONSE && entry) {
      inOrder += AsText(entry->GetObjectName()) == Format("cn=person%06d,o=test", entries) ? 1 : 0;
      // Only an entry read straight from the octets of its message has the message's number.
      readFromOctets += entry->GetMessageID() != 0 ? 1 : 0;
      if (++entries % kSampleEvery == 0) {
        mostMegabytes = std::max(mostMegabytes, test::GetHeapMegabytes() - beforeMegabytes);
      }
    } else if (code == LDAP_REQUEST_EVENT_CONFIRMED) {
      confirmed = true;
    }
  }

  double beforeMegabytes = test::GetHeapMegabytes();
  double mostMegabytes = 0;
  int entries = 0;
  int inOrder = 0;
  int readFromOctets = 0;
  bool confirmed = false;
};

// What a user of the session keeps of a listing is its own affair; the session and the request
// only pass the entries on, each read straight from the octets that a server sends.
TEST(LDAPListingTest, AHundredThousandPeopleArriveWholeAndInOrderAndOnlyPassThrough) {
  // Outlives the session, which tells it of the search's end however the test ends.
  ListingWatch watch;
  test::DirectoryServices services;
  double listingMegabytes = 0;
  const test::Slapd slapd = [&] {
    const std::string people = People();
    listingMegabytes = static_cast<double>(people.size()) / (1 << 20);
    return test::Slapd(Database(), kLDAPPort, people);
  }();
  const ProtocolHandle<LDAPSession> session = services.ldap.CreateSession("127.0.0.1", 0);
  session->SetDistinguishedName("");
  services.loop.RunPending();
  ASSERT_TRUE(session->Bind());
  ASSERT_TRUE(services.AwaitWork(
      [&] { return session->GetState() == LDAPSession::State::kOperational; }, [] { return 0; }));

  watch.beforeMegabytes = test::GetHeapMegabytes();
  const ProtocolHandle<LDAPRequest> search = session->Search(
      MakeLDAPString("LDAPDN", "o=test"), {.scope = LDAPSearchOptions::kSingleLevel},
      ParseLDAPFilter("(objectClass=person)"),
      ASN1Builder(kLDAPModule, "AttributeDescriptionList").View());
  search->AddListener(&watch);
  ASSERT_TRUE(search->Send());
  // However long a slow machine takes over the listing, the phone's clock sees only its pauses.
  ASSERT_TRUE(services.AwaitWork([&] { return watch.confirmed; }, [&] { return watch.entries; }))
      << watch.entries << " people had come";
  EXPECT_EQ(watch.entries, kPeople);
  EXPECT_EQ(watch.inOrder, kPeople);
  EXPECT_EQ(watch.readFromOctets, kPeople) << "slapd's entries were decoded as values";
  EXPECT_LT(watch.mostMegabytes, listingMegabytes / 2)
      << "for a listing of " << listingMegabytes << " MB";
}

}  // namespace
}  // namespace velafon
