/*
 * Drives the RAS client through its registration controller against a scripted gatekeeper and
 * checks both sides of the talk. A test states a wish with Register or Unregister, moves the clock
 * by hand and calls Exchange, which flushes the datagrams in both directions so that counts of
 * requests are exact. Client events land in one list and controller reports in another, both in
 * order of arrival. A parameterized test at the end runs each procedure into silence, rejection or
 * a false confirmation and then tries again.
 */
#include "core/options.h"
#include "h323/alias_address.h"
#include "platform/socket.h"
#include "tests/asn1/support/h323_judge.h"
#include "tests/h323/ras/ras_fixture.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using enum RASClientEventType;
using enum RASMessageType;
using State = RASRegistrationState;

class Registration : public RASFixture, public RASRegistrationControllerListener {
 protected:
  Registration() { controller.AddListener(this); }
  // Runs before the base class destroys the controller, so the controller can still be told to
  // forget this listener.
  ~Registration() override { controller.RemoveListener(this); }

  std::vector<std::string> LastAliases() const {
    return GetAliasStrings(gatekeeper.Last(kRegistrationRequest).GetBody()["terminalAlias"])
        .strings;
  }

  // State changes are kept as the state text, other controller events as their numeric code, in
  // one list so that their order can be checked.
  std::vector<std::string> reports;

 private:
  void OnRegistrationControllerEvent(RASRegistrationControllerEventType type,
                                     RASRegistrationController& /*controller*/,
                                     uint32_t /*argument*/) override {
    const bool changed = type == RASRegistrationControllerEventType::kStateChanged;
    reports.push_back(changed ? controller.GetStateText() : std::to_string(Code(type).value));
  }
};

TEST_F(Registration, IsMadeRefreshedAndEnded) {
  StartLogging();
  GetOptions().Service1 |= kLogRasMessages;
  client.SetReregistrationInterval(120);
  RASRegistrationParameters parameters = As("alice", "1001");
  // The gatekeeper does not move to this port, yet the registration below has to succeed.
  parameters.gatekeeper.port = 5000;
  ASSERT_TRUE(controller.Register(parameters));
  ASSERT_TRUE(WaitForState(State::kRegistered));

  const RASEndpointParameters& learnt = client.GetEndpointParameters();
  EXPECT_EQ(learnt.GetGatekeeperProtocolVersion(), 7);
  EXPECT_EQ(learnt.GetGatekeeperIdentifierText(), "gk1");
  EXPECT_EQ(learnt.GetEndpointIdentifierText(), "2073849020_endp");
  EXPECT_THAT(learnt.GetRegisteredAliases(), ElementsAre("H:alice", "E:1001"));
  // The refresh is due at exactly 120 s: one millisecond earlier the count is unchanged. Each
  // Exchange lets the confirmation arrive before the clock moves on.
  for (size_t sent = 1; sent <= 2; ++sent) {
    loop.Advance(119999);
    Exchange();
    EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), sent);
    loop.Advance(1);
    Exchange();
  }
  // Zero turns the refresh off. Ten minutes pass, and the capture below still shows three
  // registration requests and no fourth.
  client.SetReregistrationInterval(0);
  loop.Advance(600000);
  ASSERT_TRUE(controller.Unregister());
  ASSERT_TRUE(WaitForState(State::kNotRegistered));

  EXPECT_TRUE(client.IsIdle());
  EXPECT_EQ(learnt.GetEndpointIdentifierText(), "");
  EXPECT_EQ(client.GetRequestManager().GetRequestCount(), 0);
  // The controller hears of kInitialized first, and registers at once.
  EXPECT_THAT(events, ElementsAre(kRegistering, kInitialized, kRegistered, kReregistrationStarted,
                                  kReregistered, kReregistrationStarted, kReregistered,
                                  kUnregistrationStarted, kUnregistered));
  EXPECT_THAT(reports, ElementsAre("Will register on 127.0.0.1...", "Not registered",
                                   "Registering on 127.0.0.1...", "Registered on 127.0.0.1", "0",
                                   "Unregistering from 127.0.0.1...", "Not registered", "2"));
  EXPECT_THAT(logText, HasSubstr("Message decoded:"));

  // tshark reads the octets independently of the project's own decoder, so an error made alike in
  // encoding and decoding would show.
  const CaptureFile capture = JudgeWithTshark(H323Layer::kRAS, gatekeeper.GetReceivedOctets());
  EXPECT_TRUE(capture.NothingMalformed("h225"));
  const std::string ports = "1720," + std::to_string(client.GetRASPort());
  // 3 is a registrationRequest. The refreshes carry aliases and addresses again and no endpoint
  // identifier, so the rows differ in the sequence number alone.
  const auto rrq = [&](const char* seqNum) {
    return CaptureFile::Row{"3", seqNum, "alice", "1001", ports, "0.0.8.2250.0.1", ""};
  };
  // 21 is the infoRequest that Exchange sends as a marker, which is not part of the registration.
  // The last row, type 6, is the unregistrationRequest, and it does carry the identifier.
  EXPECT_THAT(
      capture.Fields("h225.RasMessage != 21",
                     {"h225.RasMessage", "h225.requestSeqNum", "h225.h323_ID", "h225.dialledDigits",
                      "h225.ipV4_port", "h225.protocolIdentifier", "h225.endpointIdentifier"}),
      ElementsAre(rrq("2"), rrq("3"), rrq("4"),
                  ElementsAre("6", "5", "alice", "1001", "1720", "", "2073849020_endp")));
}

TEST_F(Registration, TakesOnOnlyTheAliasesThatAreNew) {
  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kSilence);
  ASSERT_TRUE(controller.Register(As("", "1001")));
  ASSERT_TRUE(gatekeeper.WaitFor(kRegistrationRequest));
  // The sequence number has to be that of the client's first request, 2, or the confirmation would
  // not be matched to it.
  gatekeeper.Send(RecordedRASMessage("gk-direct.04.registrationConfirm", 2),
                  gatekeeper.Last(kRegistrationRequest).sender);
  ASSERT_TRUE(WaitForState(State::kRegistered));
  // The confirmed 1001 is already in the list and is not doubled; alice is new and goes to the
  // end.
  EXPECT_THAT(client.GetAliases(), ElementsAre("E:1001", "H:alice"));

  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kConfirm);
  ASSERT_TRUE(controller.Register(As("Жанна")));
  ASSERT_TRUE(WaitForState(State::kRegistered));
  // The next registration starts from its own aliases, so what was learnt from the gatekeeper
  // before is gone.
  EXPECT_THAT(client.GetAliases(), ElementsAre("H:Жанна"));
}

TEST_F(Registration, AnnouncesEveryAddressUnlessOneIsChosen) {
  const TestHost host;
  ScriptedGatekeeper remote(&host);
  // No own address is given here, unlike in As(), so the client offers both the address towards
  // the test host and loopback. Without a name or number the alias field is left out altogether.
  ASSERT_TRUE(controller.Register({.gatekeeper = remote.GetAddress(), .callSignallingPort = 1721}));
  ASSERT_TRUE(WaitForState(State::kRegistered));
  EXPECT_THAT(client.GetCallSignallingAddresses(),
              ElementsAre(IPAddressPort{0xC0000201, 1721}, IPAddressPort{kOwnAddress, 1721}));
  const ASN1View request = remote.Last(kRegistrationRequest).GetBody();
  EXPECT_EQ(request["rasAddress"].GetElements().size(), 2);
  EXPECT_FALSE(request["terminalAlias"]);
}

TEST_F(Registration, AnInvalidAliasIsRefusedBeforeAnythingIsSent) {
  // Takes the events of the initialization out of the way, so that an empty list means the refused
  // call caused none.
  Start();
  EXPECT_FALSE(controller.Register(As("alice", "x1")));
  EXPECT_EQ(client.GetLastErrorText(), "error code 50 (0x32) (operation AddAlias, alias \"E:x1\")");
  EXPECT_EQ(controller.GetState(), State::kNotRegistered);
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(Registration, ARequestThatCannotBeSentLeavesTheClientFree) {
  Start();
  // The vendor is mandatory in a registration request, so without it the message cannot be
  // encoded. Registering has been announced by then and must be followed by a cancellation.
  ASSERT_TRUE(client.GetEndpointParameters().SetEndpointVendor(nullptr));
  EXPECT_FALSE(controller.Register(As("alice")));
  loop.RunPending();
  EXPECT_THAT(events, ElementsAre(kRegistering, kRegistrationCancelled));
  EXPECT_TRUE(client.IsIdle());
}

// A wish replaces the one before it. In "ab" the request for a is already out, so b makes the
// second one; in "ab-" b is withdrawn before its turn and a's request stays alone. An
// unregistration request is sent only if a registration was confirmed, so "a-" has none and "a.b"
// has one, between the two registrations. In "a.--" the second "-" succeeds without sending
// another.
TEST_F(Registration, TheLastWishWins) {
  // "a" and "b" register under that name and "-" unregisters. Between them, "." lets the client and
  // the gatekeeper finish. The gatekeeper gets as many RRQs and URQs as the row says.
  const struct {
    std::string_view wishes;
    size_t rrqs;
    size_t urqs;
  } cases[] = {{"a-", 1, 0},   {"ab", 2, 0},   {"ab-", 1, 0},   {"a-b", 2, 0},  {"a.b", 2, 1},
               {"a.b-", 1, 1}, {"a.-b", 2, 1}, {"a.-b-", 1, 1}, {"a.--", 1, 1}, {"a.b-a", 2, 1}};
  // The loop has not run yet, so the client is not initialized and the wish can only wait.
  // Withdrawing it brings the controller back without any attempt to register.
  ASSERT_TRUE(controller.Register(As("never")));
  ASSERT_TRUE(controller.Unregister());
  EXPECT_THAT(reports, ElementsAre("Will register on 127.0.0.1...", "3", "Not registered"));
  Start();
  for (const auto& [wishes, rrqs, urqs] : cases) {
    SCOPED_TRACE(wishes);
    // The gatekeeper's counts go on from row to row, so each row compares differences.
    const size_t rrqsBefore = gatekeeper.Count(kRegistrationRequest);
    const size_t urqsBefore = gatekeeper.Count(kUnregistrationRequest);
    for (const char wish : wishes) {
      ASSERT_TRUE(wish == '.'   ? WaitForState(State::kRegistered)
                  : wish == '-' ? controller.Unregister()
                                : controller.Register(As({wish})));
    }
    const bool wanted = wishes.back() != '-';
    ASSERT_TRUE(WaitForState(wanted ? State::kRegistered : State::kNotRegistered));
    // Flushes requests still under way, so that one too many would be counted as well.
    Exchange();
    EXPECT_EQ(client.IsIdle(), !wanted);
    EXPECT_EQ(gatekeeper.Count(kRegistrationRequest) - rrqsBefore, rrqs);
    EXPECT_EQ(gatekeeper.Count(kUnregistrationRequest) - urqsBefore, urqs);
    if (wanted) {
      EXPECT_THAT(LastAliases(), ElementsAre(std::string("H:") + wishes.back()));
    }
    // Each row has to start unregistered. The call also succeeds where the row has already ended
    // that way.
    ASSERT_TRUE(controller.Unregister());
    ASSERT_TRUE(WaitForState(State::kNotRegistered));
  }
}

// Moving from alice to bob begins with an unregistration. Giving up bob does not stop it: the
// request goes out at 0 and 3 s, and after 6 s without an answer the client is free. The single
// registration request counted is alice's, and the controller reports an ordinary end.
TEST_F(Registration, GivingUpAMoveLetsItsUnregistrationRunItsCourse) {
  RegisterAlice();
  reports.clear();
  gatekeeper.SetReaction(kUnregistrationRequest, Reaction::kSilence);
  ASSERT_TRUE(controller.Register(As("bob")));
  ASSERT_TRUE(controller.Unregister());
  for (size_t sent = 1; sent <= 2; ++sent) {
    Exchange();
    EXPECT_EQ(controller.GetState(), State::kUnregistering);
    EXPECT_EQ(gatekeeper.Count(kUnregistrationRequest), sent);
    loop.Advance(3000);
  }
  Exchange();
  EXPECT_TRUE(client.IsIdle());
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), 1);
  EXPECT_THAT(reports, ElementsAre("Will register on 127.0.0.1...",
                                   "Unregistering from 127.0.0.1...", "Not registered", "2"));
}

TEST_F(Registration, AReregistrationIsNotRepeatedAfterTheUnregistration) {
  client.SetReregistrationInterval(60);
  RegisterAlice();
  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kSilence);
  // Starts a refresh that stays unanswered and so would be repeated. Unregistering has to cancel
  // it, or the two minutes below would bring a third request.
  loop.Advance(60000);
  ASSERT_TRUE(controller.Unregister());
  ASSERT_TRUE(WaitForState(State::kNotRegistered));
  loop.Advance(120000);
  Exchange();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), 2);
  EXPECT_THAT(events, ElementsAre(kReregistrationStarted, kUnregistrationStarted,
                                  kReregistrationCancelled, kUnregistered));
}

TEST_F(Registration, TheGatekeeperMayEndItAndIsAnsweredEitherWay) {
  client.SetReregistrationInterval(60);
  RegisterAlice();
  reports.clear();
  gatekeeper.SetReaction(kRegistrationRequest, Reaction::kSilence);
  loop.Advance(60000);
  // Arrives while a refresh is unanswered. The client confirms, forgets its identifier and cancels
  // the refresh, which the unchanged count of 2 verifies after another two minutes.
  gatekeeper.Unregister(7);
  Exchange();
  EXPECT_FALSE(client.IsRegistered());
  EXPECT_EQ(client.GetEndpointParameters().GetEndpointIdentifierText(), "");
  EXPECT_EQ(controller.GetState(), State::kNotRegistered);
  // Without a registration there is nothing to end.
  gatekeeper.Unregister(8);
  Exchange();
  loop.Advance(120000);
  Exchange();
  EXPECT_EQ(gatekeeper.Count(kRegistrationRequest), 2);
  EXPECT_THAT(events, ElementsAre(kReregistrationStarted, kUnregisteredByGatekeeper,
                                  kReregistrationCancelled));
  EXPECT_THAT(reports, ElementsAre("Not registered", "2"));

  const std::vector<Bytes> answers = {gatekeeper.Last(kUnregistrationConfirm).octets,
                                      gatekeeper.Last(kUnregistrationReject).octets};
  // In each row the first number is the message type and the second the sequence number of the
  // gatekeeper's request; that they are equal is a coincidence. Reject reason 0 is
  // notCurrentlyRegistered.
  const CaptureFile capture = JudgeWithTshark(H323Layer::kRAS, answers);
  EXPECT_THAT(capture.Fields("h225 && !_ws.malformed",
                             {"h225.RasMessage", "h225.requestSeqNum", "h225.rejectReason"}),
              ElementsAre(ElementsAre("7", "7", ""), ElementsAre("8", "8", "0")));
}

// The two kinds of refresh differ in whether the client is told to drop the gatekeeper when a
// refresh fails.
enum class Procedure { kRegister, kReregister, kReregisterOrGiveUp, kUnregister };
// A wrong confirmation has the right sender and sequence number but belongs to the other
// procedure. A stranger's is correct in content but comes from another address.
enum class Trouble { kSilence, kReject, kWrongConfirm, kStrangersConfirm };

struct Failure {
  const char* name;
  Procedure procedure;
  Trouble trouble;
  /// They are 3 s apart, and 3 s after the last unanswered one the procedure ends.
  size_t transmissions;
  // The client events expected when the procedure ends. Empty means that the registration outlives
  // the failure.
  std::vector<RASClientEventType> outcome;
};

class FailingRegistration : public Registration, public testing::WithParamInterface<Failure> {
 protected:
  // Brings the client to the point where the request under test has been sent once and is
  // unanswered. The interval is set before alice registers so that it applies to her registration,
  // and the gatekeeper falls silent only afterwards, as she needs its confirmation. Clearing the
  // events last leaves the outcome of the failure alone in the list.
  void Begin(Procedure procedure, RASMessageType request) {
    Start();
    client.SetReregistrationInterval(60);
    client.SetDisableGatekeeperOnFailure(procedure == Procedure::kReregisterOrGiveUp);
    if (procedure != Procedure::kRegister) {
      RegisterAlice();
    }
    gatekeeper.SetReaction(request, Reaction::kSilence);
    if (procedure == Procedure::kRegister) {
      ASSERT_TRUE(controller.Register(As("alice")));
    } else if (procedure == Procedure::kUnregister) {
      ASSERT_TRUE(controller.Unregister());
    } else {
      loop.Advance(60000);
    }
    Exchange();
    events.clear();
  }

  void Cause(Trouble trouble, const ScriptedGatekeeper::Received& request) {
    const uint32_t seqNum = GetRASSeqNum(request.message).value();
    Bytes right = RecordedRASMessage("gk-direct.04.registrationConfirm", seqNum);
    Bytes wrong = RecordedRASMessage("gk-direct.11.unregistrationConfirm", seqNum);
    // For an unregistration the two recordings change roles.
    if (GetRASMessageType(request.message) == kUnregistrationRequest) {
      right.swap(wrong);
    }
    if (trouble == Trouble::kReject) {
      gatekeeper.Answer(request, Reaction::kReject);
    } else if (trouble == Trouble::kWrongConfirm) {
      gatekeeper.Send(wrong, request.sender);
    } else if (trouble == Trouble::kStrangersConfirm) {
      Socket stranger;
      ASSERT_EQ(stranger.Open(SocketType::kDatagram), 0);
      ASSERT_EQ(stranger.Bind(IPAddressPortToSockaddr({kOwnAddress + 1, 0})), 0);
      ASSERT_EQ(stranger.SendTo(right, IPAddressPortToSockaddr(request.sender)).error, 0);
    }
    Exchange();
  }
};

TEST_P(FailingRegistration, EndsInItsEventAndCanBeTriedAgain) {
  const Failure& failure = GetParam();
  const RASMessageType request =
      failure.procedure == Procedure::kUnregister ? kUnregistrationRequest : kRegistrationRequest;
  Begin(failure.procedure, request);
  // Requests that preceded this procedure: 1 for a refresh, because of alice's own registration,
  // otherwise 0.
  const size_t earlier = gatekeeper.Count(request) - 1;
  const Bytes first = gatekeeper.Last(request).octets;
  Cause(failure.trouble, gatekeeper.Last(request));
  // With three transmissions they go out at 0, 3 and 6 s, and the procedure ends at 9 s. Each
  // round stops a millisecond before the next step to see that nothing happens early. A rejection
  // ends the procedure at once, so there are no rounds.
  for (size_t sent = 1; failure.trouble != Trouble::kReject && sent <= failure.transmissions;
       ++sent) {
    loop.Advance(2999);
    Exchange();
    EXPECT_EQ(gatekeeper.Count(request) - earlier, sent);
    EXPECT_THAT(events, IsEmpty());
    loop.Advance(1);
  }
  EXPECT_EQ(events, failure.outcome);
  loop.Advance(30000);
  Exchange();
  EXPECT_EQ(gatekeeper.Count(request) - earlier, failure.transmissions);
  // A repetition has to be the same octets, sequence number included.
  EXPECT_EQ(gatekeeper.Last(request).octets, first);
  // The wrong confirmation reaches the listeners as a message no request claimed; the stranger's
  // is not passed on at all.
  EXPECT_EQ(unclaimed.size(), failure.trouble == Trouble::kWrongConfirm ? 1 : 0);
  EXPECT_EQ(client.GetRequestManager().GetRequestCount(), 0);

  gatekeeper.SetReaction(request, Reaction::kConfirm);
  if (failure.outcome.empty()) {
    // The failed refresh took 9 s and 30 s have passed since, so this makes 60 s from its start,
    // when the next one is due.
    loop.Advance(21000);
    Exchange();
    EXPECT_THAT(events, ElementsAre(kReregistrationStarted, kReregistered));
  } else {
    EXPECT_EQ(controller.GetStateText(), "Not registered");
    // A leftover identifier would belong to a registration that no longer exists.
    EXPECT_FALSE(client.GetEndpointParameters().GetEndpointIdentifier());
    RegisterAlice();
  }
}

using enum Procedure;
using enum Trouble;

// Registration requests are sent three times and unregistration requests twice. Silence on a
// refresh leaves the registration standing unless giving up was asked for, while a rejected
// refresh ends it either way.
const Failure kFailures[] = {
    {"RRQSilence", kRegister, kSilence, 3, {kRegistrationFailed}},
    {"RRQRejected", kRegister, kReject, 1, {kRegistrationFailed}},
    {"RRQWrongConfirm", kRegister, kWrongConfirm, 3, {kRegistrationFailed}},
    {"RRQStranger", kRegister, kStrangersConfirm, 3, {kRegistrationFailed}},
    {"ReRRQSilence", kReregister, kSilence, 3, {}},
    {"ReRRQSilenceGivesUp",
     kReregisterOrGiveUp,
     kSilence,
     3,
     {kUnregistered, kReregistrationFailed}},
    {"ReRRQRejected", kReregister, kReject, 1, {kUnregistered, kReregistrationFailed}},
    {"ReRRQWrongConfirm", kReregister, kWrongConfirm, 3, {}},
    {"URQSilence", kUnregister, kSilence, 2, {kUnregistrationFailed}},
    {"URQRejected", kUnregister, kReject, 1, {kUnregistrationFailed}},
    {"URQWrongConfirm", kUnregister, kWrongConfirm, 2, {kUnregistrationFailed}},
    {"URQStranger", kUnregister, kStrangersConfirm, 2, {kUnregistrationFailed}},
};

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(, FailingRegistration, testing::ValuesIn(kFailures),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace velafon::test
