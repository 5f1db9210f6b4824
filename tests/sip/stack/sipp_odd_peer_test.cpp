/*
 * Peers that bend or break the SIP rules meet the phone here, both as callers or callees and as
 * registrars. Most cases sit in a table that pairs a SIPp script with a function for the phone's
 * side and the text that function should return. One runner takes the table through UDP and TCP
 * with a new phone for each case. The remaining tests use TCP alone, where a message whose length
 * cannot be used costs the connection.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/format.h"
#include "core/options.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sip/support/sipp.h"

namespace velafon::test {
namespace {

using Scenario = SippScenario;

// Follows the SIP version on the status line, and the newline starts a further header. The realm
// contains an escaped quote, which the phone has to escape again when it sends the realm back.
constexpr std::string_view kChallenge =
    "401 Unauthorized\nWWW-Authenticate: Digest realm=\"a\\\"b\", nonce=\"n\"";

// What the phone does in a case. Each gives a text that says how it ended.

std::string TakeCall(BareSIPPhone& phone, const Sipp& /*sipp*/) {
  // The phone is not started here: the runner has done so before SIPp placed its call.
  return phone.AwaitEndText(phone.AwaitIncomingCall());
}

// The last name is "Q" including its quotes, so the From header has to escape them. Start comes
// after the names and once SIPp is already waiting.
std::string PlaceCall(BareSIPPhone& phone, const Sipp& sipp) {
  GetOptions().NameFirst = "Al";
  GetOptions().NameLast = "\"Q\"";
  phone.Start();
  return phone.AwaitEndText(phone.Dial(sipp.GetURL()));
}

// Turns the state of the registration into the text that the table compares. A wait that runs out
// gives a text that matches no outcome, so the failure names its cause.
std::string AwaitRegistration(BareSIPPhone& phone) {
  const ISIPRegistration& registration = *GetSIPRegistration();
  if (!phone.loop.RunUntil(
          [&] { return registration.IsRegistered() || registration.IsFailed(); })) {
    return "(still waiting)";
  }
  return registration.IsRegistered() ? "registered" : "failed";
}

// Both options have to be set before Start, which begins the registration.
void StartRegistering(BareSIPPhone& phone) {
  GetOptions().UseOutboundProxy = GetOptions().RegisterOnProxy = true;
  phone.Start();
}

std::string Register(BareSIPPhone& phone, const Sipp& /*sipp*/) {
  StartRegistering(phone);
  return AwaitRegistration(phone);
}

std::string RegisterAfterTimeout(BareSIPPhone& phone, const Sipp& /*sipp*/) {
  StartRegistering(phone);
  // The script leaves the first REGISTER, the removal, unanswered. Moving past the transaction
  // timeout makes the phone give up on it and go on to the real registration.
  phone.loop.Advance(GetOptions().SIPTransactionTimeout);
  return AwaitRegistration(phone);
}

std::string RegisterAndWait30Seconds(BareSIPPhone& phone, const Sipp& sipp) {
  EXPECT_EQ(Register(phone, sipp), "registered");
  // The registrar grants our Contact 40 s, and the refresh is due when 30 s have passed. That it
  // was sent is shown by the script, which waits for a third REGISTER.
  phone.loop.Advance(30000);
  return AwaitRegistration(phone);
}

// Each refusal asks for a wait that the phone stretches to 30 s; the user is told once.
std::string RegisterThroughMaintenance(BareSIPPhone& phone, const Sipp& /*sipp*/) {
  StartRegistering(phone);
  const ISIPRegistration& registration = *GetSIPRegistration();
  for (int refusal = 0; refusal < 2; ++refusal) {
    // The alert of the first refusal stays in the list, so on the second pass it is IsFinished
    // that tells of the new refusal.
    if (!phone.loop.RunUntil([&] { return !phone.alerts.empty() && registration.IsFinished(); })) {
      return "(no refusal)";
    }
    // A registrar that is briefly out of service must not make the phone switch off its use of the
    // proxy.
    EXPECT_TRUE(GetOptions().UseOutboundProxy);
    phone.loop.Advance(30000);
  }
  const std::string outcome = AwaitRegistration(phone);
  // A second alert would turn the result into "registered, told 2 times", which fails the
  // comparison and says why.
  return phone.alerts.size() == 1 ? outcome
                                  : Format("%s, told %zu times", outcome, phone.alerts.size());
}

std::string RegisterAndChangeAccount(BareSIPPhone& phone, const Sipp& sipp) {
  EXPECT_EQ(Register(phone, sipp), "registered");
  // Kick makes the phone register anew. The script expects it to remove the old binding first and
  // then to register without an Authorization header, since the credentials belonged to alice.
  GetOptions().ProxyUserName = "carol";
  GetSIPRegistration()->Kick();
  return AwaitRegistration(phone);
}

/// SIPp as the registrar, up to the REGISTER that follows the removal of old bindings.
Scenario Registrar() {
  // The second REGISTER is left unanswered, so that each case can add its own response. The space
  // after the 2 keeps the pattern from matching numbers such as 20.
  return Scenario().Expect("REGISTER", "Expires: 0").Respond().Expect("REGISTER", "CSeq: 2 ");
}

// The function plays the phone's side against the script, and its return value must equal the
// outcome. The script is checked separately.
struct OddCase {
  std::string_view name;
  Scenario scenario;
  std::string (*run)(BareSIPPhone&, const Sipp&);
  std::string_view outcome;
};

// Where a message should be ignored, a later one with another result proves it: the 486 with a
// foreign Via must not count, so the call ends with the 603. In the same way, a 200 marked CSeq 1
// must not settle REGISTER 2, which then fails by the 302.
std::vector<OddCase> MakeOddCases() {
  // The refresh case offers three lifetimes, 900 s in Expires, 900 s for another Contact and 40 s
  // for ours, and just the last one may set the pace. In the maintenance case, a wait of 10 s and
  // a date in the past both become 30 s.
  return {
      {"a line is folded with a tab, and a BYE ends the ringing",
       Scenario()
           .Invite()
           .Edit(";tag=", "\n\\x09;tag=")
           .Expect("100", ">[[:blank:]];tag=sipp1")
           .Request("BYE")
           .Edit("[next_url]", "sip:phone@127.0.0.1")
           .Allow("487")
           .Expect("200", "2 BYE"),
       TakeCall, "Cancelled by peer"},
      {"a response with another's Via is dropped",
       Scenario()
           .ExpectInvite()
           .RespondToInvite("486 Busy Here")
           .Edit("[last_Via:]", "Via: SIP/2.0/[transport] 192.0.2.1")
           .RespondToInvite("603 Decline")
           .Expect("ACK"),
       PlaceCall, "Session rejected: 603 Decline"},
      {"quotes in the user's name are escaped",
       Scenario().ExpectInvite(R"(From: "Al [\]"Q[\]""<)").RespondToInvite("404 No").Expect("ACK"),
       PlaceCall, "Session rejected: 404 No"},
      {"the refresh follows the expiry of our own Contact, but not within 30 s",
       Registrar()
           .Respond("200 OK\nExpires: 900\nContact: <sip:10.0.0.1>;expires=900\n"
                    "[last_Contact:];expires=40")
           .Expect("REGISTER", "CSeq: 3 ")
           .Respond(),
       RegisterAndWait30Seconds, "registered"},
      {"the removal at the start times out",
       Scenario().Expect("REGISTER", "Expires: 0").Expect("REGISTER", "CSeq: 2 ").Respond(),
       RegisterAfterTimeout, "registered"},
      {"a repeated 200 does not count, and a redirection fails",
       Registrar().Respond().Edit("[last_CSeq:]", "CSeq: 1 REGISTER").Respond("302 Moved"),
       Register, "failed"},
      {"a repeated 401 does not count, and its realm is escaped",
       Registrar()
           .Respond(kChallenge)
           .Expect("REGISTER", R"(realm="a[\]"b")")
           .Respond(kChallenge)
           .Edit("[last_CSeq:]", "CSeq: 2 REGISTER")
           .Respond(),
       Register, "registered"},
      {"a registrar in maintenance asks for a wait in seconds and then by a date",
       Registrar()
           .Respond("503 Service Unavailable\nRetry-After: 10")
           .Expect("REGISTER", "CSeq: 3 ")
           .Respond("503 Service Unavailable\nRetry-After: Sat, 13 Nov 2010 23:29:00 GMT")
           .Expect("REGISTER", "CSeq: 4 ")
           .Respond(),
       RegisterThroughMaintenance, "registered"},
      {"a new account does not send the old credentials",
       Registrar()
           .Respond(kChallenge)
           .Expect("REGISTER", "username=\"alice\"")
           .Respond()
           .Expect("REGISTER", "Expires: 0")
           .Respond()
           .ExpectWithout("REGISTER", "Authorization")
           .Respond(),
       RegisterAndChangeAccount, "registered"},
  };
}

void RunOddCases(bool tcp) {
  // Stays outside the loop, so the port keeps counting up and each case gets one that the case
  // before did not use.
  SippSetup setup{.tcp = tcp};
  for (const auto& [name, scenario, run, outcome] : MakeOddCases()) {
    SCOPED_TRACE(name);
    BareSIPPhone phone;
    Options& options = GetOptions();
    options.ProxyAddress.Parse(setup.address, 0);
    options.ProxyPort = ++setup.port;
    options.ProxyDomain = "example.org";
    options.AddressOfRecord = "sip:alice@example.org";
    options.ProxyUserName = "alice";
    options.PreferredRegistrationTCP = tcp;
    // A script that calls needs the phone to listen already. For the others the order is reversed:
    // their functions call Start themselves, because that may send a REGISTER at once, and SIPp
    // must be there to receive it.
    if (scenario.IsCaller()) {
      phone.Start();
    }
    Sipp sipp(scenario, setup);
    EXPECT_EQ(run(phone, sipp), outcome);
    EXPECT_TRUE(sipp.Succeeds());
  }
}

TEST(SippOddPeer, OverUDP) {
  RunOddCases(/*tcp=*/false);
}

TEST(SippOddPeer, OverTCP) {
  RunOddCases(/*tcp=*/true);
}

// The message is short but announces a body of 70000 bytes, above the limit of 65536. The phone
// must close the connection on the announcement alone, without waiting for the bytes.
TEST(SippOddPeer, MessageBeyond64KBLosesItsConnection) {
  BareSIPPhone phone;
  phone.Start();
  Sipp sipp(Scenario().Invite().Edit("[len]", "70000").Expect("100"), {.tcp = true});
  // Only the end of the connection lets SIPp give up without having received anything.
  EXPECT_THAT(sipp.Succeeds().message(), testing::StartsWith("SIPp ended with 1:"));
  // SIPp's log shows that the INVITE was sent with the false length and that no response came
  // back.
  EXPECT_THAT(sipp.GetMessages(), testing::AllOf(testing::HasSubstr("Content-Length: 70000"),
                                                 testing::Not(testing::HasSubstr("received"))));
  EXPECT_THAT(phone.host->calls, testing::IsEmpty());
}

// As RFC 4475's "ncl" INVITE: over a stream, nothing tells where its body ends.
TEST(SippOddPeer, LengthThatCannotBeReadLosesItsConnection) {
  // One length is negative and the other is no number at all. Neither may be taken for zero, or
  // the bytes of the body would be read as the next message.
  for (const std::string_view length : {"-999", "x1"}) {
    SCOPED_TRACE(length);
    BareSIPPhone phone;
    phone.Start();
    Sipp sipp(Scenario().Invite().Edit("[len]", length).Expect("100"), {.tcp = true});
    EXPECT_THAT(sipp.Succeeds().message(), testing::StartsWith("SIPp ended with 1:"));
    EXPECT_THAT(sipp.GetMessages(), testing::Not(testing::HasSubstr("received")));
    EXPECT_THAT(phone.host->calls, testing::IsEmpty());
  }
}

}  // namespace

}  // namespace velafon::test
