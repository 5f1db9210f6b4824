/*
 * Plays the registrar for the phone's SIP registration and checks what the phone sends, when it
 * sends it and what the user is told. Start() first sends a REGISTER that removes all bindings,
 * and its answer or timeout leads to the REGISTER that makes the phone's own. The tests answer
 * through a scripted peer and move the loop's clock by hand, so a wait is checked to the
 * millisecond: nothing one millisecond before its end, the request at its end. Changes to the
 * options are followed by Kick(), which makes the registration act on them. Results are read from
 * the registration's state, the alerts and the options, which a failure changes too.
 */
#include <algorithm>

#include "platform/socket.h"
#include "sip/stack/digest/digest_hash.h"
#include "tests/sip/stack/scripted_fixture.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

// Start() is left to each test, so that a test can first change the options or take a port. The
// account is set in the constructor because the first request goes out as soon as the phone
// starts.
class SIPRegistration : public testing::Test, public BareSIPPhone {
 protected:
  SIPRegistration() {
    RegisterWithProxy(options_);
    options_.ProxyUserName = "alice";
    options_.ProxyUserPassword = "old";
  }

  static ISIPRegistration& Registration() { return *GetSIPRegistration(); }

  // The challenge has no qop, so a test can work out the expected response with the nonce count,
  // cnonce and qop left empty, as EachProxySeesOnlyItsOwnAccount does.
  static SIPText Challenge(const SIPText& request) {
    return request.Response("401 Unauthorized")
        .With("WWW-Authenticate", R"(Digest realm="r", nonce="n")");
  }

  /// Answers the un-REGISTER of the start, and gives the REGISTER that follows.
  SIPText StartRegistering() {
    Start();
    return proxy_.Ask(proxy_.TakeOne().Response("200 OK"));
  }

  // A reference to the phone's own options, not a copy: what a test writes here is what the
  // registration finds at the next Kick().
  Options& options_ = GetOptions();
  ScriptedSIPPeer proxy_{loop};
};

TEST_F(SIPRegistration, StartsByRemovingAllBindingsEvenIfThatTimesOut) {
  Start();
  const SIPText removal = proxy_.TakeOne();
  EXPECT_EQ(removal.StartLine(), "REGISTER sip:example.org SIP/2.0");
  EXPECT_EQ(removal.Header("Contact"), "*");
  EXPECT_EQ(removal.Header("Expires"), "0");
  loop.Advance(16000);
  // The unanswered removal is sent again during the 16 s, so only the last of the messages is the
  // REGISTER that follows it.
  const SIPText request = proxy_.Take().back();
  EXPECT_EQ(request.Header("Contact"), "<sip:127.0.0.1>");
  // Both requests belong to one series: the Call-ID stays and the CSeq goes up, which lets a
  // registrar put them in order.
  EXPECT_EQ(request.Header("CSeq"), "2 REGISTER");
  EXPECT_EQ(request.Header("Call-ID"), removal.Header("Call-ID"));
  EXPECT_TRUE(Registration().IsRegistering());
}

// As on a second phone of the computer, whose SIP port over UDP another program holds.
TEST_F(SIPRegistration, ARegisterThatCannotBeSentFailsAtOnce) {
  Socket otherPhone;
  ASSERT_EQ(otherPhone.Open(SocketType::kDatagram), 0);
  // The port has to be taken before Start(), or the phone would get it first.
  ASSERT_EQ(otherPhone.Bind(IPAddressPortToSockaddr({.port = 5060})), 0);
  Start();
  loop.Advance(100);
  EXPECT_TRUE(Registration().IsFailed()) << "not after the transaction's 32 s";
  EXPECT_THAT(alerts, testing::ElementsAre("Proxy registration failed. Disabling proxy"));
  EXPECT_TRUE(proxy_.TakeArrived().empty());
}

// RFC 3261, 21.5.4: a registrar that gives a Retry-After is not asked again before it.
TEST_F(SIPRegistration, RefusedRemovalOfTheBindingsDelaysTheRegistrationAsItAsks) {
  Start();
  const SIPText removal = proxy_.TakeOne();
  proxy_.Tell(removal.Response("503 Service Unavailable").With("Retry-After", "30"));
  EXPECT_FALSE(Registration().IsRegistering());
  // The wait is 30 s from the refusal: at 29999 ms nothing has been sent, and the next millisecond
  // brings the REGISTER.
  loop.Advance(29999);
  EXPECT_EQ(proxy_.TakeKinds(), "");
  loop.Advance(1);
  const SIPText request = proxy_.TakeOne();
  EXPECT_EQ(request.Header("Contact"), "<sip:127.0.0.1>");
  EXPECT_EQ(request.Header("Call-ID"), removal.Header("Call-ID"));
  proxy_.Tell(request.Response("200 OK"));
  EXPECT_TRUE(Registration().IsRegistered());
}

// Whatever the error, as for the REGISTER itself; without a Retry-After the REGISTER follows at
// once.
TEST_F(SIPRegistration, RefusedRemovalAfterAChangeDelaysTheRegistrationAsItAsks) {
  const struct {
    std::string_view status, retryAfter;
    uint32_t waitMs;
  } refusals[] = {
      {"480 Temporarily Unavailable", "120 (maintenance)", 120000},
      {"503 Service Unavailable", "", 0},
      {"500 Server Internal Error", "", 0},
  };
  // The rounds start from a binding that exists, since it is the change of a registered account
  // that makes the phone remove its bindings first.
  proxy_.Tell(StartRegistering().Response("200 OK"));
  for (const auto& [status, retryAfter, waitMs] : refusals) {
    SCOPED_TRACE(testing::Message() << status << ' ' << retryAfter);
    // The password grows by a character in each round, from "old" to "old+" and so on, so that
    // each Kick() finds a changed account.
    options_.ProxyUserPassword += '+';
    Registration().Kick();
    const SIPText removal = proxy_.TakeOne();
    ASSERT_EQ(removal.Header("Contact"), "*");
    // Post() rather than Tell(), so that whatever the refusal sets off is still there to be taken
    // below.
    proxy_.Post(removal.Response(status).With("Retry-After", retryAfter));
    if (waitMs != 0) {
      EXPECT_EQ(proxy_.TakeKinds(), "");
      EXPECT_FALSE(Registration().IsRegistering());
      loop.Advance(waitMs - 1);
      EXPECT_EQ(proxy_.TakeKinds(), "");
      loop.Advance(1);
    }
    // Granting the REGISTER also restores the binding that the next round needs.
    proxy_.Tell(proxy_.TakeOne().Response("200 OK"));
    EXPECT_TRUE(Registration().IsRegistered());
  }
}

// The old proxy's Retry-After does not hold back the REGISTER to the one that replaces it.
TEST_F(SIPRegistration, RefusedRemovalAtTheOldProxyDoesNotDelayTheNewOne) {
  proxy_.Tell(StartRegistering().Response("200 OK"));
  ScriptedSIPPeer newProxy(loop, 5071);
  options_.ProxyPort = 5071;
  Registration().Kick();
  // The options already name port 5071, yet the removal goes to the old proxy, because the binding
  // is there.
  const SIPText removal = proxy_.TakeOne();
  EXPECT_EQ(removal.Header("Contact"), "*");
  proxy_.Tell(removal.Response("503 Service Unavailable").With("Retry-After", "30"));
  EXPECT_EQ(newProxy.TakeOne().Header("Contact"), "<sip:127.0.0.1>");
}

// The requests whose refusal can begin a wait. Both parameterized tests below run for each of
// them, so the wait has to be the same whichever was refused.
enum class Refused { kRemovalAtStart, kRemovalAfterChange, kBinding };

/// With the removal of the bindings at the start or after a change, or the REGISTER of the binding
/// itself, refused with a Retry-After of 120 s.
class SIPRegistrationRetryAfter : public SIPRegistration,
                                  public testing::WithParamInterface<Refused> {
 protected:
  // The refusal is delivered here, so a test body begins at the moment the 120 s begin.
  SIPRegistrationRetryAfter() {
    const SIPText refused = Refuse();
    proxy_.Tell(refused.Response("503 Service Unavailable").With("Retry-After", "120"));
  }

  // Brings the phone to the request that is to be refused and returns it unanswered; the
  // constructor refuses it.
  SIPText Refuse() {
    switch (GetParam()) {
      case Refused::kRemovalAtStart:
        Start();
        break;
      case Refused::kRemovalAfterChange:
        proxy_.Tell(StartRegistering().Response("200 OK"));
        options_.ProxyUserPassword += '+';
        Registration().Kick();
        break;
      case Refused::kBinding:
        // Returns early because this request carries the phone's own Contact, not the "*" that is
        // checked below.
        return StartRegistering();
    }
    SIPText removal = proxy_.TakeOne();
    EXPECT_EQ(removal.Header("Contact"), "*");
    return removal;
  }
};

INSTANTIATE_TEST_SUITE_P(OfEachRequest, SIPRegistrationRetryAfter,
                         testing::Values(Refused::kRemovalAtStart, Refused::kRemovalAfterChange,
                                         Refused::kBinding));

// RFC 3261, 21.5.4: the wait is the server's, whatever the phone's settings; the new ones go when
// it ends.
TEST_P(SIPRegistrationRetryAfter, HoldsAcrossAChangeThatKeepsTheProxy) {
  loop.Advance(10000);
  Registration().Kick();
  EXPECT_EQ(proxy_.TakeKinds(), "") << "OK in Options without a change";
  options_.AddressOfRecord = "sip:alice2@example.org";
  Registration().Kick();
  EXPECT_EQ(proxy_.TakeKinds(), "");
  // 10000 ms had passed before the first Kick(), which leaves 110000 of the 120000 ms. Neither
  // Kick() may start the wait afresh or cut it short.
  loop.Advance(110000 - 1);
  EXPECT_EQ(proxy_.TakeKinds(), "");
  loop.Advance(1);
  // The Contact shows that this is already the new binding: no second removal comes before it.
  const SIPText request = proxy_.TakeOne();
  EXPECT_THAT(request.Header("To"), HasSubstr("alice2@"));
  EXPECT_EQ(request.Header("Contact"), "<sip:127.0.0.1>");
  proxy_.Tell(request.Response("200 OK"));
  EXPECT_TRUE(Registration().IsRegistered());
}

// The clock is not moved after Kick(), so the REGISTER at the new proxy cannot have waited for the
// 110 s that the old one's refusal still has to run.
TEST_P(SIPRegistrationRetryAfter, DoesNotHoldBackAnotherProxy) {
  loop.Advance(10000);
  ScriptedSIPPeer newProxy(loop, 5071);
  options_.UseOutboundProxy = true;
  options_.ProxyPort = 5071;
  Registration().Kick();
  EXPECT_EQ(newProxy.TakeOne().Header("Contact"), "<sip:127.0.0.1>");
}

TEST_F(SIPRegistration, RefreshesBeforeItsOwnBindingEnds) {
  // The delays fit a refresh 32 s before the binding ends, but no sooner than 30 s after the
  // response: 300 gives 268, while 60 would give 28 and so gives 30. The phone's own Contact
  // counts before the Expires header, and other contacts are passed over. Where no time is given,
  // 3568 is an hour less 32 s. The largest value gives 2147451, which is 2147483 less 32; 2147483
  // s is the most whose milliseconds fit a signed 32-bit integer.
  const struct {
    std::string_view contact, expires;
    uint32_t refreshSeconds;
  } cases[] = {{"<sip:10.0.0.1>;expires=5, <sip:127.0.0.1:5060>;expires=60", "900", 30},
               {"<sip:127.0.0.1:5060>;expires=50", "900", 30},
               {"<sip:10.0.0.1>;expires=5", "300", 268},
               {"<sip:1001@[2001:db8::5]:5060;transport=udp>;expires=120, "
                "<sip:127.0.0.1:5060>;expires=120",
                "", 88},
               {"<sip:127.0.0.1>", "", 3568},
               {"", "0", 30},
               {"", "1", 30},
               {"", "4294967295", 2147451}};
  SIPText request = StartRegistering();
  for (const auto& [contact, expires, refreshSeconds] : cases) {
    proxy_.Tell(request.Response("200 OK").With("Contact", contact).With("Expires", expires));
    loop.Advance(refreshSeconds * 1000 - 1);
    EXPECT_EQ(proxy_.TakeKinds(), "");
    loop.Advance(1);
    const SIPText refresh = proxy_.TakeOne();
    EXPECT_EQ(refresh.Header("From"), request.Header("From"));
    // The binding still holds while its refresh is unanswered, so the phone goes on counting as
    // registered.
    EXPECT_TRUE(CProtocolSIPCore::IsProxyRegistered());
    // Each refresh is answered with the next case, so the cases form one chain of requests.
    request = refresh;
  }
}

TEST_F(SIPRegistration, RepeatedResponsesDoNotCountForTheNextRequest) {
  Start();
  const SIPText removed = proxy_.TakeOne().Response("200 OK");
  const SIPText challenge = Challenge(proxy_.Ask(removed));
  // The REGISTER is pending by now, and this 200 belongs to the removal before it. Taken for the
  // REGISTER's answer, it would report a binding that the registrar never granted.
  EXPECT_EQ(proxy_.Tell(removed), "");
  const SIPText granted = proxy_.Ask(challenge).Response("200 OK");
  EXPECT_EQ(proxy_.Tell(challenge), "");
  // Everything but the Call-ID fits the pending request, so that alone has to keep the response
  // from counting.
  proxy_.Tell(granted.With("Call-ID", "other"));
  EXPECT_TRUE(Registration().IsRegistering());
  proxy_.Tell(granted);
  EXPECT_TRUE(Registration().IsRegistered());
}

TEST_F(SIPRegistration, RedirectionFailsAndAKickTriesAgain) {
  proxy_.Tell(StartRegistering().Response("302 Moved"));
  EXPECT_TRUE(Registration().IsFailed());
  // Two requests have ended by now, the removal and the REGISTER, and the count matches one check
  // for each.
  EXPECT_EQ(host->exitChecks, 2);
  Registration().Kick();
  EXPECT_EQ(proxy_.TakeKinds(), "") << "the failure switched the proxy off";
  options_.UseOutboundProxy = true;
  Registration().Kick();
  EXPECT_EQ(proxy_.TakeKinds(), "REGISTER");
}

TEST_F(SIPRegistration, SendFailureIsAFailure) {
  options_.ProxyAddress.Parse("192.0.2.9", 0);
  Start();
  for (const bool tcp : {false, true}) {
    // The failure of the round before switched the proxy off, and with it off Kick() would send
    // nothing.
    options_.UseOutboundProxy = true;
    options_.PreferredRegistrationTCP = tcp;
    Registration().Kick();
    ASSERT_TRUE(loop.RunUntil([] { return Registration().IsFailed(); }));
  }
  const size_t alertCount = alerts.size();
  // The failures were told when they happened; no timer that is left over may tell them again.
  loop.Advance(20000);
  EXPECT_EQ(alerts.size(), alertCount);
}

// The two alerts stand for different states. After kFailure the proxy is off in the options until
// the user acts; after kDeferral it stays on and the phone tries again by itself.
constexpr std::string_view kFailure = "Proxy registration failed. Disabling proxy";
constexpr std::string_view kDeferral =
    "Proxy registration refused for now. Trying again when the proxy asks";

// What the user is told holds: a proxy that is switched off is asked nothing more until the user
// switches it on again.
TEST_F(SIPRegistration, AFailureSwitchesTheProxyOffAndNothingMoreIsSent) {
  // A 503 is in this list because it comes without a Retry-After here; with one it would be a
  // wait, as in the next test.
  const struct {
    bool ofRefresh;
    std::string_view status;  // none: no answer
  } failures[] = {
      {false, "500 Server Internal Error"},
      {false, "503 Service Unavailable"},
      {true, "403 Forbidden"},
      {true, ""},
  };
  SIPText request = StartRegistering();
  for (const auto& [ofRefresh, status] : failures) {
    SCOPED_TRACE(testing::Message() << (ofRefresh ? "refresh " : "") << status);
    if (ofRefresh) {
      // The request left from the last round is granted for 60 s, so its refresh is due after 30
      // s, and it is the refresh that then fails.
      proxy_.Tell(request.Response("200 OK").With("Expires", "60"));
      loop.Advance(30000);
      request = proxy_.TakeOne();
    }
    if (status.empty()) {
      loop.Advance(16000);
      // Clears away the repeats of the unanswered refresh, so that the check after the two hours
      // sees only what is new.
      proxy_.Take();
    } else {
      proxy_.Tell(request.Response(status));
    }
    EXPECT_TRUE(Registration().IsFailed());
    EXPECT_FALSE(options_.UseOutboundProxy);
    EXPECT_EQ(alerts.back(), kFailure);
    // Two hours outlast both the 60 s binding and one of an hour, so a refresh or retry that was
    // still scheduled would show.
    loop.Advance(2 * 3600 * 1000);
    EXPECT_EQ(proxy_.TakeKinds(), "");
    options_.UseOutboundProxy = true;  // by the user, in Options
    Registration().Kick();
    request = proxy_.TakeOne();
    EXPECT_EQ(request.Header("Contact"), "<sip:127.0.0.1>");
  }
  // One alert for each failure, and none from the hours of silence in between.
  EXPECT_EQ(alerts.size(), std::size(failures));
}

// A registrar that is restarting, overloaded or in maintenance says when to come back. The user
// hears of it once however often it refuses, the proxy stays on, and once the registrar takes the
// REGISTER calls use it.
TEST_F(SIPRegistration, ARefusalWithRetryAfterIsAWaitThatIsToldOnce) {
  // The wait is what Retry-After says but at least 30 s: 10 and 0 both give 30, and 120 stays 120
  // whatever its duration parameter. With the response's own Date, 23:29:00 less 23:19:00 gives
  // 600 s; without it the same moment lies in the past and gives the least wait.
  const struct {
    std::string_view status, retryAfter;
    uint32_t retrySeconds;
    std::string_view date = {};  // of the response
  } refusals[] = {
      {"503 Service Unavailable", "10", 30},  // not more often than a refresh
      {"503 Service Unavailable", "10", 30},
      {"503 Service Unavailable", "120;duration=60", 120},
      {"503 Service Unavailable", "0", 30},
      {"480 Temporarily Unavailable", "3600 (maintenance)", 3600},
      // The moment itself, as RFC 2543 had it: counted from the registrar's own clock, or from
      // the phone's, by which this one is long past.
      {"503 Service Unavailable", "Sat, 13 Nov 2010 23:29:00 GMT", 600,
       "Sat, 13 Nov 2010 23:19:00 GMT"},
      {"503 Service Unavailable", "Sat, 13 Nov 2010 23:29:00 GMT", 30},
  };
  SIPText request = StartRegistering();
  const std::string callId = request.Header("Call-ID");
  for (const auto& [status, retryAfter, retrySeconds, date] : refusals) {
    SCOPED_TRACE(testing::Message() << status << ' ' << retryAfter << ' ' << date);
    proxy_.Tell(request.Response(status).With("Retry-After", retryAfter).With("Date", date));
    EXPECT_FALSE(Registration().IsFailed());
    // Nothing is pending at the registrar during the wait, so the registration counts as finished
    // although it will try again.
    EXPECT_TRUE(Registration().IsFinished()) << "an exit has nothing to wait for";
    EXPECT_TRUE(options_.UseOutboundProxy);
    loop.Advance(retrySeconds * 1000 - 1);
    EXPECT_EQ(proxy_.TakeKinds(), "");
    loop.Advance(1);
    request = proxy_.TakeOne();
    EXPECT_EQ(request.Header("Call-ID"), callId);
    EXPECT_EQ(request.Header("Contact"), "<sip:127.0.0.1>");
  }
  // Seven refusals in a row have led to a single alert.
  EXPECT_THAT(alerts, testing::ElementsAre(kDeferral));
  // The grant ends this spell of refusals, so the next refusal is told anew. Its 60 s put the
  // refresh 30 s ahead.
  proxy_.Tell(request.Response("200 OK").With("Expires", "60"));
  EXPECT_TRUE(Registration().IsRegistered());
  Dial("sip:bob@example.org");
  EXPECT_EQ(proxy_.TakeOne().StartLine(), "INVITE sip:bob@example.org SIP/2.0");

  // A new spell of maintenance, after the registrar took the phone, is told again.
  loop.Advance(30000);
  const std::vector<SIPText> sent = proxy_.Take();
  // The INVITE was never answered and is repeated during the 30 s, so the REGISTER has to be
  // picked out by its kind.
  const auto refresh = std::ranges::find(sent, "REGISTER", &SIPText::Kind);
  ASSERT_NE(refresh, sent.end());
  proxy_.Tell(refresh->Response("503 Service Unavailable").With("Retry-After", "60"));
  EXPECT_THAT(alerts, testing::ElementsAre(kDeferral, kDeferral));
  EXPECT_TRUE(options_.UseOutboundProxy);
}

// A registrar that the user gives during another's wait is a spell of its own: its refusals are
// told once, and so are the first one's when the user goes back to it.
TEST_F(SIPRegistration, ARefusalByAnotherRegistrarDuringAWaitIsToldOnceItself) {
  proxy_.Tell(StartRegistering().Response("503 Service Unavailable").With("Retry-After", "60"));
  ScriptedSIPPeer newProxy(loop, 5071);
  const struct {
    ScriptedSIPPeer& registrar;
    uint32_t port;
  } spells[] = {{newProxy, 5071}, {proxy_, 5070}};
  // The first proxy's refusal has been told already, so the count starts at one.
  size_t told = 1;
  for (const auto& [registrar, port] : spells) {
    SCOPED_TRACE(port);
    options_.ProxyPort = port;
    Registration().Kick();
    SIPText request = registrar.TakeOne();
    // Each registrar refuses three times. The loop ends right after the third refusal, before its
    // 60 s pass, so the next change of registrar falls within a wait.
    for (int refusal = 0;; ++refusal) {
      ASSERT_EQ(request.Kind(), "REGISTER");
      registrar.Tell(request.Response("503 Service Unavailable").With("Retry-After", "60"));
      if (refusal == 2) {
        break;  // and the user changes registrar during the wait
      }
      loop.Advance(60000);
      request = registrar.TakeOne();
    }
    // Three refusals add one alert: two in all after the first spell, three after the second.
    EXPECT_EQ(alerts, std::vector<std::string>(++told, std::string(kDeferral)));
    EXPECT_TRUE(options_.UseOutboundProxy);
  }
}

TEST_F(SIPRegistration, EachProxySeesOnlyItsOwnAccount) {
  proxy_.Tell(proxy_.Ask(Challenge(StartRegistering())).Response("200 OK"));
  ScriptedSIPPeer newProxy(loop, 5071);
  options_.ProxyPort = 5071;
  options_.ProxyUserName = "carol";
  options_.ProxyUserPassword = "new";
  Registration().Kick();

  // The options hold carol's account by now, but the removal is the old proxy's business and has
  // to be signed with the account that made the binding.
  const SIPText removal = proxy_.Ask(Challenge(proxy_.TakeOne()));
  const std::string ha1 = DigestCalcHA1("", "alice", "r", "old", "n", "");
  EXPECT_THAT(removal.Header("Authorization"),
              HasSubstr(DigestCalcResponse(ha1, "n", "", "", "", "REGISTER", "sip:example.org")));
  EXPECT_EQ(proxy_.Tell(removal.Response("200 OK")), "");
  EXPECT_FALSE(CProtocolSIPCore::IsProxyRegistered());
  // The new proxy has not challenged yet, so its first request carries no credentials, neither
  // carol's nor those worked out for the old proxy.
  EXPECT_EQ(newProxy.TakeOne().Header("Authorization"), "");
}

// Many registrars, Asterisk's among them, challenge in a realm of their own rather than the domain.
TEST_F(SIPRegistration, CallsAnswerTheRegistrarsOwnRealmWhileTheBindingLasts) {
  constexpr std::string_view kOwnRealm = R"(Digest realm="asterisk", nonce="n")";
  const SIPText registered = proxy_.Ask(
      StartRegistering().Response("401 Unauthorized").With("WWW-Authenticate", kOwnRealm));
  proxy_.Tell(registered.Response("200 OK"));
  // A challenge is answered only if its realm is the one the registrar used and the binding still
  // lasts. The case without a binding has to be the last, since nothing in the loop registers
  // again.
  const struct {
    bool registered;
    std::string_view status, header, challenge;
    bool answered;
  } cases[] = {
      {true, "407 Proxy Authentication Required", "Proxy-Authenticate", kOwnRealm, true},
      {true, "401 Unauthorized", "WWW-Authenticate", kOwnRealm, true},
      {true, "407 Proxy Authentication Required", "Proxy-Authenticate",
       R"(Digest realm="elsewhere", nonce="n")", false},
      {false, "401 Unauthorized", "WWW-Authenticate", kOwnRealm, false},
  };
  for (const auto& [stillRegistered, status, header, challenge, answered] : cases) {
    SCOPED_TRACE(testing::Message() << stillRegistered << ' ' << status << ' ' << challenge);
    if (!stillRegistered && Registration().IsRegistered()) {
      // Switching registration off makes Kick() remove the binding but leaves the proxy in use for
      // calls.
      options_.RegisterOnProxy = false;
      Registration().Kick();
      proxy_.Tell(proxy_.TakeOne().Response("200 OK"));
      ASSERT_TRUE(Registration().IsFinished());
    }
    // A host name would need the registration; the INVITE goes through the proxy all the same.
    const ProtocolId id = Dial("sip:bob@192.0.2.1");
    proxy_.Post(proxy_.TakeOne().Response(status).With(header, challenge));
    const std::vector<SIPText> sent = proxy_.Take();
    // The refused INVITE is acknowledged in either case. An answered challenge adds a second
    // INVITE with credentials, so two messages mean answered and one means not.
    ASSERT_EQ(sent.size(), answered ? 2U : 1U);
    const std::string credentials =
        sent.back().Header(header == "WWW-Authenticate" ? "Authorization" : "Proxy-Authorization");
    if (answered) {
      EXPECT_THAT(credentials, HasSubstr(R"(realm="asterisk")"));
      // The 486 ends the call, so that none of its messages reach the next round.
      EXPECT_EQ(proxy_.Tell(sent.back().Response("486 Busy Here")), "ACK");
    } else {
      EXPECT_EQ(sent.back().Kind(), "ACK");
      EXPECT_EQ(AwaitEndText(id), "Session rejected: " + std::string(status));
    }
  }
}

TEST_F(SIPRegistration, ExitDuringTheStartMakesNoBinding) {
  Start();
  Registration().OnExit();
  // The removal is still unanswered, so the exit has to wait for it.
  EXPECT_FALSE(Registration().IsFinished());
  // The same 200 would otherwise bring the REGISTER; after OnExit() it must bring nothing.
  EXPECT_EQ(proxy_.Tell(proxy_.TakeOne().Response("200 OK")), "");
  EXPECT_TRUE(Registration().IsFinished());
  EXPECT_EQ(host->exitChecks, 1);
}

TEST_F(SIPRegistration, ExitWhileRegisteringRemovesTheBindingThatResults) {
  const SIPText request = StartRegistering();
  Registration().OnExit();
  // The exit cannot take back a REGISTER that is under way. Its grant creates a binding after all,
  // and the phone removes that at once with Expires 0.
  EXPECT_EQ(proxy_.Ask(request.Response("200 OK")).Header("Expires"), "0");
  // A second OnExit() must not send the removal again while the first one is pending.
  Registration().OnExit();
  EXPECT_EQ(proxy_.TakeKinds(), "");
  // Set back so that only the end of the removal is counted below.
  host->exitChecks = 0;
  // The removal is never answered. Giving up on it has to finish the registration as an answer
  // would, or the exit would wait without end.
  loop.Advance(16000);
  EXPECT_TRUE(Registration().IsFinished());
  EXPECT_EQ(host->exitChecks, 1);
}

}  // namespace

}  // namespace velafon::test
