/*
 * Drives an LDAPSession against a running slapd, with ldapadd and ldapsearch as independent
 * witnesses. The fixture starts slapd on a new database and loads kPeople; each of its tests then
 * calls Bind() before anything else. Run() sends one request, turns the loop until the request is
 * gone, and returns the text that OnRequestEvent gathered in `outcome`, while session events
 * collect in `sessionEvents`. The last test needs no slapd: it checks how CreateSession treats a
 * server's name and a numeric address.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "directory/ldap/ldap_filter_reader.h"
#include "directory/ldap/ldap_port.h"
#include "directory/ldap/ldap_text.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/slapd.h"
#include "tests/support/name_server.h"
#include "tests/support/scratch_files.h"

namespace velafon {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The values are picked for the filters: Bob's surname has characters that a filter must escape,
// \2a for the asterisk and \28 and \29 for the parentheses; the uidNumbers 10 and 20 lie on either
// side of 11 and 19; only Bob has a description.
constexpr char kPeople[] = R"(dn: o=test
objectClass: organization
o: test

dn: cn=Ann,o=test
objectClass: person
objectClass: extensibleObject
cn: Ann
sn: Smith
uidNumber: 10

dn: cn=Bob,o=test
objectClass: person
objectClass: extensibleObject
cn: Bob
sn: a*b (c)
uidNumber: 20
description: Annex
)";

// A new folder for each call keeps the changes of one test out of the next. slapd does not make
// the folder itself, so it has to exist beforehand.
std::string Database() {
  const std::string folder = test::NewScratchPath("database");
  std::filesystem::create_directory(folder);
  return "include /etc/ldap/schema/core.schema\ndatabase mdb\nsuffix o=test\ndbnosync\n"
         "directory " +
         folder + "\n";
}

ASN1ValuePtr Name(std::string_view text) {
  return MakeLDAPString("LDAPDN", text);
}

struct LDAPSessionTest : testing::Test,
                         test::DirectoryServices,
                         LDAPSessionListener,
                         LDAPRequestListener {
  LDAPSessionTest() {
    // slapd is a member, so it has been started by the time this body runs.
    test::OutputOf({"ldapadd", "-x", "-H", "ldap://127.0.0.1"}, {.input = kPeople});
  }
  // The client is part of a base, which is destroyed after this struct's members. Shutting it down
  // here lets a late event still find `sessionEvents` and `outcome`.
  ~LDAPSessionTest() override { ldap.Shutdown(); }

  void Bind(std::string_view name = "") {
    session = ldap.CreateSession("127.0.0.1", 0);
    session->AddListener(this);
    session->SetDistinguishedName(name);
    loop.RunPending();
    ASSERT_TRUE(session->Bind());
    // A refused bind closes the session and empties the handle, so that has to end the wait as
    // well.
    ASSERT_TRUE(loop.RunUntil(
        [&] { return !session || session->GetState() == LDAPSession::State::kOperational; }));
  }

  /// "confirmed" or "rejected" with the result code, after the names of the entries found.
  std::string Run(LDAPRequest* request) {
    // The session makes no request from bad parameters; its error text is then the outcome.
    if (!request) {
      return session->GetLastErrorText();
    }
    outcome.clear();
    request->AddListener(this);
    // The handle empties when the request goes away, which is the sign of its end. Only requests
    // that close after their final answer fit here: an extended request stays open with its answer
    // kept, so the tests send it themselves.
    const ProtocolHandle<LDAPRequest> handle = request;
    EXPECT_TRUE(request->Send() && loop.RunUntil([&] { return !handle; }));
    return outcome;
  }

  std::string Search(std::string_view filter, std::string_view base = "o=test") {
    return Run(session->Search(Name(base), {.scope = LDAPSearchOptions::kWholeSubtree},
                               ParseLDAPFilter(filter),
                               ASN1Builder(kLDAPModule, "AttributeDescriptionList").View()));
  }

  // The attribute "1.1" asks for no attributes and -LLL drops comments and version, leaving "dn:
  // cn=Bob,o=test" and an empty line: the very form that OnRequestEvent writes.
  static std::string LdapSearch(const std::string& filter, const char* attribute = "1.1") {
    return test::OutputOf(
        {"ldapsearch", "-x", "-LLL", "-H", "ldap://127.0.0.1", "-b", "o=test", filter, attribute});
  }

  void OnSessionEvent(LDAPSessionEventCode code, LDAPSession& /*session*/) override {
    sessionEvents.push_back(code);
  }

  void OnRequestEvent(LDAPRequestEventCode code, LDAPRequest& request) override {
    const ASN1View response = request.GetLastResponse()["protocolOp"].GetSelected();
    // Entries are tested for first, so the final event must come without a last entry, or its
    // result code would never reach the outcome.
    if (const LDAPSearchEntry* entry = request.GetLastEntry()) {
      outcome += "dn: " + ILSSearchResultEntry(*entry).GetDistinguishedName() + "\n\n";
    } else if (code == LDAP_REQUEST_EVENT_CONFIRMED || code == LDAP_REQUEST_EVENT_REJECTED) {
      outcome += Format("%s %u", code == LDAP_REQUEST_EVENT_CONFIRMED ? "confirmed" : "rejected",
                        *response["resultCode"].GetInteger());
    }
  }

  test::Slapd slapd{Database()};
  ProtocolHandle<LDAPSession> session;
  std::vector<uint32_t> sessionEvents;
  std::string outcome;
};

TEST_F(LDAPSessionTest, EveryFilterFindsWhatLdapsearchFinds) {
  Bind();
  for (const char* filter :
       {"(cn=ann)", "(description=*)", "(cn=A*)", "(cn=*b)", "(sn=S*i*t*h)",
        R"((sn=a\2ab \28c\29))", "(uidNumber>=11)", "(uidNumber<=19)", "(sn~=Smyth)", "(!(cn=Ann))",
        "(!(!(cn=Ann)))", "(&(objectClass=person)(!(|(cn=Ann)(cn=Eve))))",
        "(|(cn=Ann)(description=An*))", "(cn:=ann)", "(o:dn:=test)", "(cn:caseExactMatch:=Bob)",
        "(o:dn:caseExactMatch:=test)", "(:caseExactMatch:=Smith)", "(:dn:caseIgnoreMatch:=TEST)"}) {
    // ldapsearch decides what is right, but must find something, or two empty results would agree.
    // For (uidNumber>=11) both name Bob alone, and the session adds "confirmed 0".
    const std::string expected = LdapSearch(filter);
    EXPECT_NE(expected, "") << filter;
    EXPECT_EQ(Search(filter), expected + "confirmed 0") << filter;
  }
  EXPECT_EQ(Search("(cn=*)", "cn=Eve,o=test"), "rejected 32");
}

TEST_F(LDAPSessionTest, ChangesShowInLdapsearchAndRefusalsAreRejections) {
  Bind();
  ILSAttributeList eve;
  eve.SetValue("objectClass", "person");
  // A person must have a surname, so there are two: one can be deleted below and the entry stays
  // valid.
  eve.SetValues("sn", {"One", "Two"});
  const auto add = [&] {
    return Run(session->Add(Name("cn=Eve,o=test"), eve.MakeAttributeList()));
  };
  EXPECT_EQ(add(), "confirmed 0");
  EXPECT_EQ(add(), "rejected 68");

  const ASN1Builder change(kLDAPModule, "ModifyRequest");
  change["modification"].Append() =
      ILSAttribute("sn", {"One"}).MakeModification(LDAPModification::kDelete);
  const auto modify = [&] {
    return Run(session->Modify(Name("cn=Eve,o=test"), change["modification"].View()));
  };
  EXPECT_EQ(modify(), "confirmed 0");
  EXPECT_EQ(modify(), "rejected 16");
  EXPECT_EQ(LdapSearch("(cn=Eve)", "sn"), "dn: cn=Eve,o=test\nsn: Two\n\n");

  const auto compare = [&](const char* assertion) {
    return Run(session->Compare(Name("cn=Eve,o=test"),
                                ASN1View(ParseLDAPFilter(assertion))["equalityMatch"]));
  };
  // Compare answers with 6 for true and 5 for false; neither is 0, yet both are confirmations.
  // Case does not matter to sn, so "two" matches "Two".
  EXPECT_EQ(compare("(sn=two)"), "confirmed 6");
  EXPECT_EQ(compare("(sn=one)"), "confirmed 5");
  EXPECT_EQ(compare("(description=x)"), "rejected 16");

  EXPECT_EQ(Run(session->ModifyDN(Name("cn=Eve,o=test"), Name("cn=Ann"), true)), "rejected 68");
  EXPECT_EQ(
      Run(session->ModifyDN(Name("cn=Eve,o=test"), Name("cn=Eva"), true, Name("cn=Bob,o=test"))),
      "confirmed 0");
  EXPECT_EQ(LdapSearch("(sn=Two)", "cn"), "dn: cn=Eva,cn=Bob,o=test\ncn: Eva\n\n");

  // Eva now lies below Bob, and an entry with children cannot be deleted, so she has to go first.
  EXPECT_EQ(Run(session->Delete(Name("cn=Bob,o=test"))), "rejected 66");
  EXPECT_EQ(Run(session->Delete(Name("cn=Eva,cn=Bob,o=test"))), "confirmed 0");
  EXPECT_EQ(LdapSearch("(sn=Two)"), "");
}

TEST_F(LDAPSessionTest, ExtendedRequestOnlyTimesOutAndCloseUnbindsAndLeavesNothing) {
  Bind();
  EXPECT_EQ(Run(session->Search(Name(""), {.scope = 3}, {}, {})),
            "invalid parameter (operation Search, parameter scope = 3)");
  const ProtocolHandle<LDAPRequest> whoAmI =
      session->Extended(MakeLDAPString("LDAPOID", "1.3.6.1.4.1.4203.1.11.3"));
  ASSERT_TRUE(whoAmI->SetTimeout(1000) && whoAmI->Send());
  // The answer must be in before the clock moves: the point is that even an answered extended
  // request stays open until its time-out.
  ASSERT_TRUE(loop.RunUntil([&] { return whoAmI->GetKeptResponseCount() == 1; }));
  loop.Advance(1000);
  EXPECT_THAT(whoAmI->Dump(), HasSubstr("MessageID : 3\nState:      (4) TimedOut\n"));
  EXPECT_THAT(session->Dump(), HasSubstr("Server address: 127.0.0.1 : 389\n"));

  session->Close();
  // slapd numbers operations from 0: the bind, the extended request, then this unbind. The search
  // with the bad scope never reached it.
  EXPECT_TRUE(slapd.GetProgram().WaitForOutput("op=2 UNBIND"));
  loop.RunPending();
  EXPECT_THAT(sessionEvents, ElementsAre(1, 2, 4, 7, 9, 0));
  // Both handles are still in scope, so these zeros also show that a handle keeps nothing alive.
  EXPECT_EQ(ldap.GetSessionCount(), 0);
  EXPECT_EQ(Protocol::GetLiveCount(), 0);
}

// What the session counts against its bound are the answers of the requests still open: a listing
// that has ended, or a request closed, no longer holds any.
TEST_F(LDAPSessionTest, AnswersCountWhileTheirRequestIsOpen) {
  Bind();
  const LDAPRequestManager& requests = session->GetRequestManager();
  EXPECT_EQ(requests.CountResponses(), 0) << "the bind's answer went with its request";
  const ProtocolHandle<LDAPRequest> whoAmI =
      session->Extended(MakeLDAPString("LDAPOID", "1.3.6.1.4.1.4203.1.11.3"));
  ASSERT_TRUE(whoAmI->Send());
  ASSERT_TRUE(loop.RunUntil([&] { return whoAmI->GetKeptResponseCount() == 1; }));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Search("(objectClass=person)"),
              "dn: cn=Ann,o=test\n\ndn: cn=Bob,o=test\n\nconfirmed 0");
    // The listing brought two entries and a result, and none of the three may still count.
    EXPECT_EQ(requests.CountResponses(), 1) << "the open request's answer, after listing " << i;
  }
  whoAmI->Close();
  loop.RunPending();
  EXPECT_EQ(requests.CountResponses(), 0);
}

TEST_F(LDAPSessionTest, RefusedBindClosesTheSession) {
  Bind("cn=Ann,o=test");
  // The same codes as for a session that bound and was then closed, except the fifth: 8 here, 9
  // there.
  EXPECT_THAT(sessionEvents, ElementsAre(1, 2, 4, 7, 8, 0));
}

// A look-up would hold up the thread that asks, which is the window's.
TEST(LDAPClientTest, AServerGivenByNameIsRefusedWithoutALookUp) {
  test::NameServer names;
  test::DirectoryServices services;
  EXPECT_EQ(services.ldap.CreateSession("ldap.example", 389), nullptr);
  EXPECT_EQ(
      services.ldap.GetLastErrorText(),
      R"(failed to resolve LDAP server address (operation CreateSession, server "ldap.example"))");
  EXPECT_EQ(names.CountQueries(), 0U);
  LDAPSession* session = services.ldap.CreateSession("192.0.2.7", 0);
  ASSERT_NE(session, nullptr);
  // The first octet is the highest, so 192 gives C0 and 7 gives 07; port 0 has become the default
  // port.
  EXPECT_EQ(session->GetParameters().serverAddress, (IPAddressPort{0xC0000207, kLDAPPort}));
}

}  // namespace
}  // namespace velafon
