/*
 * Drives an ILS registration controller through log-on, renewal and log-off, and an ILSObject
 * through searches and deletions, against test servers on a loop whose clock the tests move by
 * hand. The fixture fills in the options, listens to the controller and gathers its status texts.
 * LogOn passes the options on and awaits the outcome; TakeRequests then hands over what the server
 * was asked since the last call, as lines of text to compare.
 */
#include <gmock/gmock.h>

#include "directory/ils/ils_registration_controller.h"
#include "tests/directory/support/directory_services.h"
#include "tests/directory/support/slapd.h"
#include "tests/support/name_server.h"
#include "tests/support/peer_program.h"
#include "tests/support/test_host.h"

namespace velafon {
namespace {

using enum ILSRegistrationState;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr uint32_t kMinute = 60000;
const std::string kOwnName = "c=-,o=Microsoft,cn=ann@example.org,objectClass=RTPerson";

struct ILSTest : testing::Test, test::DirectoryServices, ILSRegistrationControllerListener {
  ILSTest() {
    Options& options = GetOptions();
    options.Email = "ann@example.org";
    options.NameFirst = "Änn";
    options.NameLast = "Li€";
    options.Location = "Here";
    options.Comments = "Hello";
    options.UseSelectedHostAddress = true;
    options.HostAddress.Parse("10.0.0.1", 0);
    controller.AddListener(this);
  }

  void LogOn(uint16_t port = 0, ILSRegistrationState outcome = kRegistered) {
    controller.SetFromOptions(GetOptions());
    // The state may already equal the outcome, as in a second log-on, so Await alone could return
    // before the attempt has begun. A status beyond this count shows that it has.
    const size_t before = statuses.size();
    ASSERT_TRUE(controller.Register("localhost", port));
    // The name is looked up first.
    ASSERT_TRUE(loop.RunUntil([&] { return statuses.size() > before; }));
    Await(outcome);
  }

  // Waits for the last Protocol to go as well as for the state, so that the checks that follow see
  // no exchange still under way. A failed ASSERT leaves this helper only, not the calling test.
  void Await(ILSRegistrationState state) {
    ASSERT_TRUE(loop.RunUntil(
        [&] { return controller.GetState() == state && Protocol::GetLiveCount() == 0; }));
  }

  void OnILSRegistrationEvent(const ILSRegistrationEvent& event,
                              ILSRegistrationController& /*controller*/) override {
    if (event.type == ILSRegistrationEventType::kStateChanged) {
      statuses.push_back(controller.GetStatusText());
    } else if (event.type == ILSRegistrationEventType::kUnregistered) {
      statuses.push_back(Format("reason %d", event.reason));
    }
  }

  // Declared ahead of the controller, so it is built first and destroyed last: an event raised
  // while the controller goes away would still find it.
  std::vector<std::string> statuses;
  ILSRegistrationController controller{ils};
};

TEST_F(ILSTest, LogsOnWithTheExactEntryRenewsItInTimeAndLogsOff) {
  test::ILSServer server;
  LogOn();
  EXPECT_THAT(
      server.TakeRequests(),
      ElementsAre("ADD dn=" + kOwnName +
                      " cn=ann@example.org givenname=Änn surname=Li? rfc822mailbox=ann@example.org"
                      " location=Here comment=Hello c=- sipaddress=16777226 sflags=1 ilsA26214430=0"
                      " ilsA32833566=1 ilsA32964638=0 ilsA39321630=1",
                  "MODIFY dn=" + kOwnName +
                      " add=sport sport=1720 add=sappid sappid=ms-netmeeting add=sappguid"
                      " sappguid=008AFF194794CF118796444553540000 add=smodop smodop=0",
                  "SEARCH base=" + kOwnName + " scope=0 filter=(objectClass=RTPerson) attrs=sttl"));

  // Ten minutes less one millisecond start nothing; the last millisecond starts the renewal, which
  // deletes the entry and adds it afresh. The second round shows that a renewal also sets the
  // timer for the next.
  for (int renewal = 0; renewal < 2; ++renewal) {
    EXPECT_EQ(controller.GetILSObject()->GetRemainingTTL(), 10);
    loop.Advance(10 * kMinute - 1);
    EXPECT_EQ(Protocol::GetLiveCount(), 0);
    loop.Advance(1);
    Await(kRegistered);
    EXPECT_THAT(server.TakeRequests(), ElementsAre("DELETE dn=" + kOwnName, StartsWith("ADD"),
                                                   StartsWith("MODIFY"), StartsWith("SEARCH")));
  }

  ASSERT_TRUE(controller.Unregister());
  Await(kNotRegistered);
  EXPECT_THAT(server.TakeRequests(), ElementsAre("DELETE dn=" + kOwnName));
  // The two renewals leave no status of their own, and the reason for the log-off comes after the
  // state text.
  EXPECT_THAT(statuses,
              ElementsAre("Registering on 127.0.0.1 : 389 ...", "Registered on 127.0.0.1 : 389",
                          "Unregistering from 127.0.0.1 : 389 ...", "Not registered", "reason 1"));
}

// The phone's host has a second interface that holds the default route; the directory is on the
// first one's network.
TEST_F(ILSTest, PublishesTheAddressByWhichTheDirectoryReachesThePhone) {
  GetOptions().UseSelectedHostAddress = false;
  const test::TestHost near("192.0.2.1", "192.0.2.2", test::TestHost::Reach::kOwnNetwork);
  const test::TestHost far("198.51.100.1", "198.51.100.2", test::TestHost::Reach::kOwnNetwork);
  test::OutputOf({"ip", "route", "add", "default", "via", far.GetAddress()});
  // The optional lets the server be built during the visit and live on after it.
  std::optional<test::ILSServer> server;
  {
    const test::TestHost::Visit visit(near);
    server.emplace();
  }
  controller.SetFromOptions(GetOptions());
  ASSERT_TRUE(controller.Register(near.GetAddress(), 0));
  Await(kRegistered);
  EXPECT_THAT(server->TakeRequests(), Contains(HasSubstr(" sipaddress=16908480 ")));
}
TEST_F(ILSTest, LeavesTheOldServerUnderTheOldNameBeforeJoiningTheNew) {
  test::ILSServer first;
  test::ILSServer second(1002, "99999999999");
  // An entry under the phone's own name is there beforehand, and the log-on must still end in
  // kRegistered.
  first.AddPerson("ann@example.org", "10.9.9.9");
  LogOn();
  first.TakeRequests();

  GetOptions().Email = "a+b,o=x@example.org";
  GetOptions().DontList = true;
  LogOn(1002);
  // The options already hold the new name, yet the entry is deleted under the name it was added
  // with.
  EXPECT_THAT(first.TakeRequests(), ElementsAre("DELETE dn=" + kOwnName));
  const std::string add = second.TakeRequests().at(0);
  EXPECT_THAT(add,
              StartsWith(R"(ADD dn=c=-,o=Microsoft,cn=a\2Bb\2Co\3Dx@example.org,objectClass)"));
  EXPECT_THAT(add, HasSubstr("sflags=0"));
  EXPECT_THAT(statuses, testing::Contains("Re-registering to 127.0.0.1 : 389 ..."));
  // The second server's huge figure is cut to the longest timeout a timer takes. The division
  // drops the minute begun, and the + 1 counts it.
  EXPECT_EQ(controller.GetILSObject()->GetRemainingTTL(),
            TimerManager::kMaximumTimeout / kMinute + 1);
}

TEST_F(ILSTest, FailedRenewalIsTriedAgainAndFailedLogOffStillEnds) {
  {
    // This server is gone at the end of the block, so the renewal and the log-off below find
    // nobody.
    test::ILSServer server;
    LogOn();
  }
  loop.Advance(10 * kMinute);
  Await(kRegistered);
  // After the failed renewal the next try is timed by the default, with no server's answer to go
  // by.
  EXPECT_EQ(controller.GetILSObject()->GetRemainingTTL(), ILSObject::kDefaultTTLMinutes);
  controller.Unregister();
  Await(kNotRegistered);
  EXPECT_EQ(statuses.back(), "reason 4");
}

TEST_F(ILSTest, LogOnFailsWithoutAServerOrAName) {
  LogOn(0, kNotRegistered);
  test::ILSServer server;
  GetOptions().Email.clear();
  LogOn(0, kNotRegistered);
  // An address needs no look-up, so Await can follow directly. The e-mail name is still empty, as
  // in the attempt before.
  ASSERT_TRUE(controller.Register(IPAddressPort{0xC0000207, 0}));
  Await(kNotRegistered);
  EXPECT_EQ(std::ranges::count(statuses, "reason 2"), 3);
  EXPECT_FALSE(controller.Register("", 0));
}

// The server is a name, which the test's name server answers only when the test says.
TEST_F(ILSTest, ANamedServerIsLoggedOnToOnceItsNameIsKnown) {
  test::NameServer names;
  test::ILSServer server;
  controller.SetFromOptions(GetOptions());
  int failures = 0;
  for (const bool found : {true, false}) {
    ASSERT_TRUE(controller.Register("ils.example", 0, [&] { ++failures; }));
    ASSERT_TRUE(loop.RunUntil([&] { return names.GetQueriedName() == "ils.example"; }));
    // The timer firing shows that the loop keeps running while the name is being looked up.
    bool fired = false;
    loop.SetTimer(3000, [&] { fired = true; });
    loop.Advance(5000);
    EXPECT_TRUE(fired);
    EXPECT_EQ(controller.GetState(), kNotRegistered) << "Nothing is sent before the answer";
    if (found) {
      names.Answer(INADDR_LOOPBACK);
      Await(kRegistered);
      EXPECT_EQ(controller.GetStatusText(), "Registered on 127.0.0.1 : 389");
      controller.Unregister();
      Await(kNotRegistered);
    } else {
      names.AnswerNoSuchName();
      ASSERT_TRUE(loop.RunUntil([&] { return failures != 0; }));
    }
  }
  // One failure in two rounds: the callback runs for the name that is not found, not for the one
  // that is.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(controller.GetLastErrorText(),
            "invalid ILS Server address (operation Register, failed to resolve address "
            "ils.example)");
  EXPECT_EQ(controller.GetState(), kNotRegistered);
  EXPECT_EQ(names.CountQueries(), 2U);
}

TEST_F(ILSTest, ListsPeopleFindsOneAndRemovesOne) {
  test::ILSServer server;
  server.AddPerson("bob@example.org", "192.0.2.200");
  server.AddPerson("(x*):~", "10.0.0.2");
  server.TakeRequests();
  const Ref<ILSObject> object = ObjectOn(0);

  EXPECT_THAT(Perform(object->ListPersons()),
              ElementsAre("bob@example.org", "(x*):~", "2 in all", "Succeeded", "Closed"));
  EXPECT_THAT(server.TakeRequests(),
              ElementsAre("SEARCH base=objectClass=RTPerson scope=0 filter=(&(objectClass=RTPerson)"
                          "(cn=%)(sappid=ms-netmeeting)(sprotid=h323)) attrs=sFlags cn givenname "
                          "surName location ilsA26214430 ilsA32833566 ilsA32964638"));
  EXPECT_EQ(Perform(object->GetPersonAddress("bob@example.org")).at(0), "192.0.2.200:1720");
  EXPECT_EQ(Perform(object->GetPersonAddress("(x*):~")).at(0), "10.0.0.2:1720");
  // The star is searched for as itself and matches nobody. The percent sign, which matches
  // everyone in the list's filter above, is refused outright.
  EXPECT_EQ(Perform(object->GetPersonAddress("*")).at(0), "0 in all");
  EXPECT_FALSE(object->GetPersonAddress("b%"));

  const std::string bob = "c=-,o=Microsoft,cn=bob@example.org,objectClass=RTPerson";
  EXPECT_THAT(Perform(object->Delete(bob)), ElementsAre("Succeeded", "Closed"));
  // The entry is already gone, so the same request now fails, but it still ends with Closed.
  EXPECT_THAT(Perform(object->Delete(bob)), ElementsAre("Failed", "Closed"));
}

}  // namespace
}  // namespace velafon
