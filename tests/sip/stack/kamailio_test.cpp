#include "tests/sip/support/kamailio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/options.h"
#include "tests/sip/support/bare_sip_phone.h"
#include "tests/sip/support/sipp.h"

namespace velafon::test {
namespace {

using testing::HasSubstr;

constexpr int kExpirySeconds = 60;

bool AwaitRegistration(ManualLoop& loop) {
  return loop.RunUntil([] {
    return GetSIPRegistration()->IsRegistered() || GetSIPRegistration()->IsFailed();
  }) && GetSIPRegistration()->IsRegistered();
}

/// The parameters say whether the phone uses TCP, and whether the proxy asks for a qop.
class ThroughKamailio : public testing::TestWithParam<std::tuple<bool, bool>>, public BareSIPPhone {
 protected:
  ThroughKamailio() { proxy_.ConfigurePhone(tcp_); }

  SippSetup CallerSetup() const {
    return {.tcp = tcp_, .user = "alice", .target = proxy_.GetAddress()};
  }

  const bool tcp_ = std::get<0>(GetParam());
  const std::string transport_ = tcp_ ? ";transport=tcp" : "";
  Kamailio proxy_{{.qop = std::get<1>(GetParam()),
                   .expirySeconds = kExpirySeconds,
                   .sippURL = "sip:sipp@127.0.0.1:5070" + transport_,
                   .challengesBye = true}};
};

INSTANTIATE_TEST_SUITE_P(, ThroughKamailio, testing::Combine(testing::Bool(), testing::Bool()),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param) ? "TCP" : "UDP") +
                                  (std::get<1>(test.param) ? "WithQop" : "");
                         });

TEST_P(ThroughKamailio, RegistersRefreshesAndUnregisters) {
  Start();
  ASSERT_TRUE(AwaitRegistration(loop));
  EXPECT_EQ(proxy_.Count("unbound alice"), 1);
  EXPECT_EQ(proxy_.Count("bound alice"), 1);

  loop.Skip((kExpirySeconds - 1) * 1000);
  ASSERT_TRUE(loop.RunUntil([this] { return proxy_.Count("bound alice") == 2; }));
  ASSERT_TRUE(AwaitRegistration(loop));

  GetSIPRegistration()->OnExit();
  ASSERT_TRUE(loop.RunUntil([] { return GetSIPRegistration()->IsFinished(); }));
  EXPECT_FALSE(CProtocolSIPCore::IsProxyRegistered());
  Sipp caller(SippScenario().Invite().Allow("100").Expect("404").AckFailure(), CallerSetup());
  EXPECT_TRUE(caller.Succeeds());
}

TEST_P(ThroughKamailio, WrongPasswordIsReported) {
  GetOptions().ProxyUserPassword = "wrong";
  Start();
  EXPECT_FALSE(AwaitRegistration(loop));
  EXPECT_THAT(alerts, testing::ElementsAre("Proxy registration failed. Disabling proxy"));
  EXPECT_FALSE(GetOptions().UseOutboundProxy);
  EXPECT_EQ(proxy_.Count("bound alice"), 0);
}

TEST_P(ThroughKamailio, CallsOutWithCredentials) {
  Start();
  ASSERT_TRUE(AwaitRegistration(loop));
  Sipp callee(SippScenario().Answer().ExpectBye(), {.tcp = tcp_});
  const ProtocolId id = Dial("sip:sipp@example.org" + transport_);
  ASSERT_TRUE(AwaitStatus(id, "Operational"));
  EXPECT_TRUE(HearsEcho());
  Call(id).Hangup();
  EXPECT_TRUE(callee.Succeeds());
  EXPECT_THAT(callee.GetMessages(), HasSubstr("Record-Route: <sip:127.0.0.1:5080"));
  EXPECT_EQ(proxy_.Count("signed INVITE"), 1);
  EXPECT_EQ(proxy_.Count("challenged BYE"), 1) << "the BYE had credentials before it was asked";
  EXPECT_EQ(proxy_.Count("signed BYE"), 1);
}

// Asterisk and many PBXs challenge in a realm of their own rather than in the domain.
class ThroughKamailioInARealmOfItsOwn : public testing::Test, public BareSIPPhone {
 protected:
  ThroughKamailioInARealmOfItsOwn() { proxy_.ConfigurePhone(/*tcp=*/false); }

  Kamailio proxy_{{.realm = "asterisk", .challengesBye = true}};
};

TEST_F(ThroughKamailioInARealmOfItsOwn, CallsOutWithCredentials) {
  Start();
  ASSERT_TRUE(AwaitRegistration(loop));
  Sipp callee(SippScenario().Answer().ExpectBye(), {});
  const ProtocolId id = Dial("sip:sipp@example.org");
  ASSERT_TRUE(AwaitStatus(id, "Operational"));
  Call(id).Hangup();
  EXPECT_TRUE(callee.Succeeds());
  EXPECT_EQ(proxy_.Count("signed INVITE"), 1);
  EXPECT_EQ(proxy_.Count("signed BYE"), 1);
}

TEST_P(ThroughKamailio, TakesCallsThatEitherSideEnds) {
  Start();
  ASSERT_TRUE(AwaitRegistration(loop));
  host->autoAccept = true;
  {
    Sipp caller(SippScenario().Call().ExpectBye(), CallerSetup());
    const ProtocolId id = AwaitIncomingCall();
    ASSERT_TRUE(AwaitStatus(id, "Operational"));
    EXPECT_TRUE(HearsEcho());
    Call(id).Hangup();
    EXPECT_TRUE(caller.Succeeds());
  }
  SippSetup second = CallerSetup();
  ++second.port;
  Sipp caller(SippScenario().Call().Bye(), second);
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Peer hung up");
  EXPECT_TRUE(caller.Succeeds());
}

// The proxy answers the caller's CANCEL itself and sends the phone a CANCEL of its own, which names
// the INVITE that the proxy sent.
TEST_P(ThroughKamailio, TakesTheCallersCancel) {
  Start();
  ASSERT_TRUE(AwaitRegistration(loop));
  Sipp caller(SippScenario().CancelledCall(), CallerSetup());
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Cancelled by peer");
  EXPECT_TRUE(caller.Succeeds());
}

/// Kamailio forks the calls for "forked" to contacts that are all this phone.
class KamailioForking : public testing::Test, public BareSIPPhone {
 protected:
  SippSetup CallerSetup(const Kamailio& proxy) const {
    return {.user = "forked", .target = proxy.GetAddress()};
  }
};

// One branch rings and the others are refused; the caller's CANCEL ends the ringing one, and the
// caller hears its 487 rather than a loop.
TEST_F(KamailioForking, CallForkedToTenContactsIsCancelled) {
  const Kamailio proxy({.forks = 10});
  Start();
  Sipp caller(SippScenario()
                  .Invite()
                  .Expect("100")
                  .Pause(500)
                  .Cancel()
                  .Allow("180")
                  .Expect("200", "CSeq: 1 CANCEL")
                  .Expect("487", "CSeq: 1 INVITE")
                  .AckFailure(),
              CallerSetup(proxy));
  EXPECT_EQ(AwaitEndText(AwaitIncomingCall()), "Cancelled by peer");
  EXPECT_TRUE(caller.Succeeds());
  EXPECT_EQ(host->incoming.size(), 1);
}

// Each contact is given a second and cancelled as the next one is tried; one that is tried while
// the one before still rings is refused 500, as a second INVITE of a call that rings is. After the
// last, the caller hears that nobody answered, or that refusal if the last contact met it, never
// that its call looped.
TEST_F(KamailioForking, SerialHuntThroughNineContactsTimesOut) {
  const Kamailio proxy({.forks = 9, .serial = true});
  Start();
  Sipp caller(SippScenario().UnansweredHunt(), CallerSetup(proxy));
  const auto ended = [this] {
    return std::ranges::count_if(host->incoming,
                                 [this](ProtocolId id) { return host->calls[id].end.has_value(); });
  };
  EXPECT_TRUE(loop.RunWhileMoving([&] { return !caller.IsRunning(); },
                                  [&] { return host->incoming.size() + ended(); }));
  EXPECT_TRUE(caller.Succeeds());
  EXPECT_GE(host->incoming.size(), 2U);
  for (const ProtocolId id : host->incoming) {
    EXPECT_EQ(AwaitEndText(id), "Cancelled by peer");
  }
}

}  // namespace

}  // namespace velafon::test
