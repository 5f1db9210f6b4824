/*
 * Holds LDAPSearchEntry::Read, which takes an entry straight from a message's octets, against
 * DecodeBer on the same octets. Small builders put BER together by hand, so that Cases() can list
 * odd and damaged encodings beside plain ones, each with the path it must take. The first test
 * compares the two readings message by message. In the second, MakeListing joins the cases that
 * decode into one listing, which a scripted server sends to an ILS search; its entries gather in
 * `heard`, and those under other message numbers in `unasked`.
 */
#include <gmock/gmock.h>

#include "asn1/coding.h"
#include "tests/asn1/hex.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/listing_entries.h"
#include "tests/directory/support/scripted_ldap_server.h"

namespace velafon {
namespace {

using Server = test::ScriptedLDAPServer;

// Contents under 128 octets get a one-octet length; longer ones get 0x82 and two octets, high one
// first, so 300 octets give 82 01 2C. Lengths from 128 to 255 take this form too, which BER
// allows. Contents must stay under 65536 octets, since the casts drop higher bits.
Bytes Element(uint8_t identifier, const Bytes& contents) {
  Bytes element{identifier};
  if (contents.size() < 0x80) {
    element.push_back(static_cast<uint8_t>(contents.size()));
  } else {
    element.insert(element.end(), {0x82, static_cast<uint8_t>(contents.size() >> 8),
                                   static_cast<uint8_t>(contents.size())});
  }
  AppendBytes(element, contents);
  return element;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) {
    AppendBytes(joined, part);
  }
  return joined;
}

// LDAP carries its strings as OCTET STRINGs, identifier 0x04. A literal passed here ends at its
// first zero, so text with zeros needs a std::string of given length.
Bytes String(std::string_view octets) {
  return Element(0x04, ToBytes(AsBytes(octets)));
}

// A SEQUENCE of the type and a SET of the values; without values the SET is still there, as 31 00.
// "cn" with the value "ann" becomes 30 0B, 04 02 63 6E, 31 05, 04 03 61 6E 6E.
Bytes Attribute(std::string_view type, std::initializer_list<std::string_view> values) {
  Bytes set;
  for (const std::string_view value : values) {
    AppendBytes(set, String(value));
  }
  return Element(0x30, Joined({String(type), Element(0x31, set)}));
}

// Identifier 0x64 is the application tag 4 of a searchResEntry. The name and the attributes come
// already encoded, so that a case can pass segments, indefinite lengths or damage through
// unchanged.
Bytes Entry(const Bytes& name, std::initializer_list<Bytes> attributes) {
  Bytes list;
  for (const Bytes& attribute : attributes) {
    AppendBytes(list, attribute);
  }
  return Element(0x64, Joined({name, Element(0x30, list)}));
}

// `rest` lands inside the message's SEQUENCE, behind the operation, which is where controls belong
// and where stray octets must be noticed.
Bytes Message(const Bytes& messageId, const Bytes& operation, const Bytes& rest = {}) {
  return Element(0x30, Joined({messageId, operation, rest}));
}

const Bytes kPerson = Entry(String("cn=ann"), {Attribute("cn", {"ann"})});

/// How a message is read: straight from its octets, or by the general decoder alone.
enum class Path { kRead, kDecoded };

// kDecoded says only that Read must decline the message; the general decoder may refuse it as
// well, as it does the damaged ones.
struct Case {
  const char* what;
  Bytes message;
  Path path;
};

// Messages as servers send them, and damaged or unusual ones. An entry that is read straight from
// its octets must be what the general decoder makes of them; everything else is left to it.
std::vector<Case> Cases(uint8_t searchId = 2) {
  using enum Path;
  // One octet holds the number, so searchId must stay below 128: from 0x80 on, the INTEGER would
  // be negative.
  const Bytes kId{0x02, 0x01, searchId};
  return {
      {"a listed person", Server::ListedPerson(searchId, 42), kRead},
      {"a terminator in a value", Server::Entry(searchId, "ann", "16777226"), kRead},
      {"no attributes", Message(kId, Entry(String("cn=x"), {})), kRead},
      {"an attribute without values", Message(kId, Entry(String(""), {Attribute("cn", {})})),
       kRead},
      {"control and Latin-1 octets, zeros, empty values",
       Message(kId, Entry(String(std::string("o=\xE9\x01\0\0", 6)),
                          {Attribute(std::string("c\0", 2), {"", std::string("\x7F\xFF\0", 3)}),
                           Attribute("cn", {"a", "b", "c"})})),
       kRead},
      {"lengths in more octets than they need",
       Joined({test::Hex("30820027"), kId,
               test::Hex("64820020 04820006636e3d616e6e 30820012 3082000e 04820002636e "
                         "31820004 04820000")}),
       kRead},
      {"a message number in four octets", Message({0x02, 0x04, 0, 0, 0, searchId}, kPerson), kRead},
      {"the highest message number", Message(test::Hex("02047fffffff"), kPerson), kRead},
      {"a message number of 2^31", Message(test::Hex("02050080000000"), kPerson), kDecoded},
      {"a negative message number", Message(test::Hex("0201ff"), kPerson), kDecoded},
      {"a name in segments",
       Message(kId, Entry(Element(0x24, Joined({String("cn="), String("ann")})), {})), kDecoded},
      {"an indefinite entry", Joined({test::Hex("300b"), kId, test::Hex("6480 0400 3000 0000")}),
       kDecoded},
      {"an indefinite list of values",
       Message(kId, Entry(String("cn=x"), {test::Hex("3080 0402636e 3180 040161 0000 0000")})),
       kDecoded},
      {"an indefinite list of values that never ends",
       Message(kId, Entry(String("x"), {test::Hex("3006 0402636e 3180")})), kDecoded},
      {"controls", Message(kId, kPerson, Element(0xA0, Element(0x30, String("1.2.3")))), kDecoded},
      {"a tag number in the long form",
       Message(kId, Entry(test::Hex("1f0403616e6e"), {Attribute("cn", {"ann"})})), kDecoded},
      {"an attribute without its values",
       Message(kId, Entry(String("x"), {test::Hex("3004 0402636e")})), kDecoded},
      {"values in a primitive SET",
       Message(kId, Entry(String("x"), {test::Hex("3009 0402636e 1103 040161")})), kDecoded},
      {"a bind response", Server::Result(3, "bindResponse"), kDecoded},
      {"the end of a search", Server::Result(5, "searchResDone", 32), kDecoded},
      // Damaged: the general decoder refuses them, and so must the direct reading.
      {"no name", Message(kId, Element(0x64, Element(0x30, Attribute("cn", {"x"})))), kDecoded},
      {"an entry longer than its message",
       Joined({test::Hex("300a"), kId, test::Hex("6410 0400 3000")}), kDecoded},
      {"octets after the operation", Message(kId, kPerson, String("")), kDecoded},
      {"a third part of an attribute",
       Message(kId, Entry(String("x"),
                          {Element(0x30, Joined({String("cn"), Element(0x31, {}), String("")}))})),
       kDecoded},
      {"a number among the values",
       Message(kId, Entry(String("x"), {test::Hex("3009 0402636e 3103 020101")})), kDecoded},
      {"the end of contents in a definite list",
       Message(kId, Entry(String("x"), {test::Hex("3008 0402636e 3102 0000")})), kDecoded},
      {"a primitive entry", Message(kId, test::Hex("4402 0400")), kDecoded},
      {"a third part of an entry",
       Message(kId, Element(0x64, Joined({String("x"), Element(0x30, {}), String("")}))), kDecoded},
      {"a length in more octets than a number holds",
       Message(kId, Entry(test::Hex("0489 010000000000000003 616e6e"), {})), kDecoded},
      {"a length cut short at the end",
       Joined({test::Hex("3009"), kId, test::Hex("6404 0400 3084")}), kDecoded},
      {"an empty message number", Message({0x02, 0x00}, kPerson), kDecoded},
      {"octets after the message", Joined({Message(kId, kPerson), String("")}), kDecoded},
      {"a message number that is a string", Message(String("5"), kPerson), kDecoded},
      {"no message number", Element(0x30, kPerson), kDecoded},
      {"an entry in no message", kPerson, kDecoded},
      {"an empty message", test::Hex("3000"), kDecoded},
  };
}

// Whatever Read accepts, the decoder must accept too, with the same text, the same raw octets and
// the same printed message. Read works on a copy, so that after it declines the buffer can be
// compared with the original: the decoder is to get it next.
TEST(LDAPSearchEntryTest, IsReadAsTheGeneralDecoderReadsIt) {
  test::DirectoryServices services;
  for (const Case& each : Cases()) {
    SCOPED_TRACE(each.what);
    const ASN1ValuePtr decoded = DecodeBer(kLDAPModule, "LDAPMessage", each.message);
    COctetBuffer octets = each.message;
    const std::optional<LDAPSearchEntry> read = LDAPSearchEntry::Read(octets);
    EXPECT_EQ(read.has_value(), each.path == Path::kRead);
    if (read) {
      ASSERT_TRUE(decoded) << "the general decoder refuses what was read";
      EXPECT_EQ(test::DescribeReadEntry(*read), test::DescribeDecodedEntry(ASN1View(decoded)));
      EXPECT_EQ(test::DescribeEntryOctets(*read), test::DescribeEntryOctets(ASN1View(decoded)));
      EXPECT_EQ(ASN1View(read->DecodeMessage()).Print(), ASN1View(decoded).Print());
    } else {
      EXPECT_EQ(octets, each.message) << "the decoder is left what it was given";
    }
  }
}

// Hides the base's way of noting an entry by its "cn" alone: here the whole entry is described.
// The other events still go to the base, which adds the total and the event names to the same
// `heard`.
struct ListingInEveryFormTest : testing::Test, test::DirectoryServices, LDAPSessionListener {
  void OnILSOperationEvent(const ILSOperationEvent& event, ILSOperation& operation) override {
    if (event.entry) {
      heard.push_back(test::DescribeListedEntry(*event.entry));
    } else {
      DirectoryServices::OnILSOperationEvent(event, operation);
    }
  }

  // The test expects only entries under a number other than the search's to show up here.
  void OnSessionEvent(LDAPSessionEventCode code, LDAPSession& session) override {
    const ASN1View message = session.GetLastIncomingMessage();
    if (code == LDAP_SESSION_EVENT_MESSAGE && message["protocolOp"]["searchResEntry"]) {
      unasked.push_back(test::DescribeDecodedEntry(message));
    }
  }

  std::vector<std::string> unasked;
};

/// Every message of the table that the general decoder reads, and the end of the search; with
/// the entries that the search is to report and those that it did not ask for.
Bytes MakeListing(uint8_t searchId, std::vector<std::string>& entries,
                  std::vector<std::string>& unasked) {
  Bytes listing;
  // The table holds a searchResDone under the number 5, so a search with that number would be
  // ended in the middle of the listing.
  for (const Case& each : Cases(searchId)) {
    const ASN1ValuePtr decoded = DecodeBer(kLDAPModule, "LDAPMessage", each.message);
    if (!decoded || !ASN1View(decoded)["protocolOp"].GetSelected()) {
      continue;  // It would end the connection.
    }
    AppendBytes(listing, each.message);
    if (ASN1View(decoded)["protocolOp"]["searchResEntry"]) {
      if (ASN1View(decoded)["messageID"].GetInteger() == searchId) {
        // A listed entry has no message number to show, so none is expected; an unasked message is
        // described with its number.
        entries.push_back(test::DescribeDecodedEntry(decoded, /*withNumber=*/false));
      } else {
        unasked.push_back(test::DescribeDecodedEntry(decoded));
      }
    }
    // Between any two, one that is read straight from its octets.
    const Bytes plain = Server::Entry(searchId, Format("after %u", entries.size()));
    // The name counts the entries so far, and this entry raises that count, so no two are alike:
    // the first two cases are followed by "after 1" and "after 3".
    AppendBytes(listing, plain);
    entries.push_back(
        test::DescribeDecodedEntry(DecodeBer(kLDAPModule, "LDAPMessage", plain), false));
  }
  AppendBytes(listing, Server::Result(searchId, "searchResDone"));
  return listing;
}

// Through the whole stack, what the listing tells of each entry does not depend on how it was read,
// however the messages are cut into reads. Those under other numbers are kept as unasked, whole.
TEST_F(ListingInEveryFormTest, HearsEachEntryAsItsValueSays) {
  // The listing is far shorter than 1 MiB, so the first round hands it to the server whole; the
  // second hands over 7 octets at a time, which ends pieces inside lengths and values.
  for (const size_t piece : {size_t{1} << 20, size_t{7}}) {
    SCOPED_TRACE(Format("in pieces of %u", piece));
    std::vector<std::string> expected;
    std::vector<std::string> expectedUnasked;
    // The fixture outlives the round; Perform clears `heard`, but nothing else clears this.
    unasked.clear();
    Server server(driver, 389, [&](std::string_view operation, uint32_t id) {
      if (operation == "bindRequest") {
        server.Send(Server::Result(id, "bindResponse"));
      } else if (operation == "searchRequest") {
        // The session exists only once the operation has begun, so the listener joins here, before
        // the first octet of the listing goes out.
        ldap.GetSessions().back()->AddListener(this);
        const Bytes listing = MakeListing(static_cast<uint8_t>(id), expected, expectedUnasked);
        for (size_t at = 0; at < listing.size(); at += piece) {
          server.Send(ByteView(listing).subspan(at, std::min(piece, listing.size() - at)));
        }
      }
    });
    const Ref<ILSObject> object = ObjectOn(389);
    const std::vector<std::string> told = Perform(object->Search("(objectClass=RTPerson)", {"cn"}));
    // The script filled `expected` during Perform. The lower bound keeps the test from passing on
    // a listing that has lost most of its cases.
    EXPECT_GE(expected.size(), 30U);
    expected.push_back(Format("%u in all", expected.size()));
    expected.insert(expected.end(), {"Succeeded", "Closed"});
    EXPECT_EQ(told, expected);
    // Three cases bear numbers of their own: 7FFFFFFF, 2^31 and -1.
    EXPECT_GE(expectedUnasked.size(), 3U);
    EXPECT_EQ(unasked, expectedUnasked);
    object->Close();
  }
}

}  // namespace
}  // namespace velafon
