/*
 * Checks how a Digest challenge is parsed and answered: the hash functions directly, with fixed
 * inputs, and CDigestClient through the header line that it builds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sip/message/element.h"
#include "sip/stack/digest/digest_client.h"
#include "sip/stack/digest/digest_hash.h"

namespace velafon::test {
namespace {

CDigestChallenge Challenge(std::string_view text) {
  return ParseAs<CDigestChallenge>(text).value();
}

TEST(SIPDigest, GivesTheResponseOfTheExampleInRFC2617) {
  constexpr std::string_view kNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
  const std::string ha1 =
      DigestCalcHA1("", "Mufasa", "testrealm@host.com", "Circle Of Life", kNonce, "0a4f113b");
  EXPECT_EQ(
      DigestCalcResponse(ha1, kNonce, "00000001", "0a4f113b", "auth", "GET", "/dir/index.html"),
      "6629fae49393a05397450978507c4ef1");
}

TEST(SIPDigest, AnswersAuthIntWithAuthAndEscapesWhatItRepeats) {
  // In the raw string the realm is a\"b with its backslash. Parsing takes that escape off, so the
  // client has to put it back when it repeats the realm.
  const CDigestChallenge challenge = Challenge(
      R"(digest realm="a\"b", nonce=n, opaque="\\", qop="auth,auth-int", stale=True, algorithm=MD5)");
  EXPECT_EQ(challenge.qop, "auth-int");
  EXPECT_TRUE(challenge.IsStale());
  CDigestClient client;
  ASSERT_TRUE(client.Authenticate(true, challenge, "INVITE", "sip:x", {"u\"", "p"}));
  EXPECT_THAT(
      client.GetHeaderText(),
      testing::MatchesRegex(
          R"(Proxy-Authorization: Digest username="u\\"",realm="a\\"b",nonce="n",uri="sip:x",)"
          R"(response="[0-9a-f]{32}",algorithm="MD5",cnonce="[0-9]+",opaque="\\\\",qop="auth",nc="00000001")"));
}

TEST(SIPDigest, RefusesOtherSchemesAndLineBreaks) {
  EXPECT_FALSE(ParseAs<CDigestChallenge>("  "));
  CDigestClient client;
  EXPECT_FALSE(client.Authenticate(false, Challenge("Basic realm=r"), "INVITE", "sip:x"));
  // The scheme is accepted here, so it is the line break in the user name that makes
  // Authenticate() refuse.
  EXPECT_FALSE(client.Authenticate(false, Challenge("Digest realm=r"), "INVITE", "sip:x",
                                   {"u\r\nEvil: 1", "p"}));
  // After a refusal the header text is empty, so nothing half built is left to send.
  EXPECT_EQ(client.GetHeaderText(), "");
}

}  // namespace

}  // namespace velafon::test
