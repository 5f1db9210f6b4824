/*
 * Checks a RADIUS responder from outside, with radclient as the peer, and the message coding on
 * its own. The fixture attaches the agent to the driver and enters one gatekeeper with its shared
 * secret in the table. Requests then travel over UDP from a test host, and the printed answer
 * shows whether the agent accepted, rejected or kept silent. The later tests need no agent: they
 * decode, validate and print messages built from hex or attribute lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "h323/radius/radius_message.h"
#include "h323/radius/user_authentication_agent.h"
#include "tests/support/core_services.h"
#include "tests/support/peer_program.h"
#include "tests/support/ports.h"
#include "tests/support/test_host.h"

namespace velafon::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class RadiusResponder : public testing::Test, public CoreServices {
 protected:
  RadiusResponder() {
    // The low 8 bits of "ų" (U+0173) are "s".
    agent->GetNASTable().SetAt(NASEntry::FromPassword({0xC0000202, 1719}, "ųecret"));
    loop.RunPending();
  }

  /// What radclient says after it has sent its request. It checks the Response Authenticator.
  static std::string Ask(const TestHost& host, const std::string& attributes,
                         const char* patienceSeconds = "20", const char* command = "auth") {
    // One transmission only, so where silence is expected the test lasts no longer than the
    // patience given.
    const ProgramResult result = RunProgram({"radclient", "-x", "-r", "1", "-t", patienceSeconds,
                                             host.GetLocalAddress() + ":1812", command, "secret"},
                                            {.input = attributes + "\n", .host = &host});
    // Shows that an empty result means no answer, not a request that was never sent.
    EXPECT_THAT(result.output, HasSubstr("Sent "));
    // The printout also holds the request. Cutting it off keeps a Proxy-State that was merely sent
    // from passing for one that was echoed.
    const size_t answer = result.output.find("Received ");
    return answer == std::string::npos ? "" : result.output.substr(answer);
  }

  // The member below is built from this one, so the order of the two matters. Its trailing comma
  // lets a test append further attributes.
  const std::string name{UserAuthenticationAgent::GetNASIdentifier()};
  const std::string identifier = "NAS-Identifier=\"" + name + "\",";
  TestHost gatekeeper;
  UserAuthenticationAgent* agent = driver.Attach(std::make_unique<UserAuthenticationAgent>());
};

TEST_F(RadiusResponder, AcceptsOurAddressAndEchoesProxyStates) {
  // 253 octets are the most a value can have, as the one-octet attribute length also counts type
  // and length. The password has 28 characters and so needs a second 16-octet block; the text
  // after the address does no harm.
  const std::string longest(2 * 253, 'a');
  EXPECT_THAT(Ask(gatekeeper, identifier + "User-Password=\"192.0.2.1 and a second block\"," +
                                  "Proxy-State=0x02,Proxy-State=0x" + longest),
              AllOf(HasSubstr("Received Access-Accept"), Not(HasSubstr("Reply-Message")),
                    ContainsRegex("Proxy-State = 0x02\\s+Proxy-State = 0x" + longest)));
}

TEST_F(RadiusResponder, RejectsWithTheReason) {
  // The password has to be the address of the agent's side, here 192.0.2.1. A text that is no full
  // address gets another reason than a wrong address. Loopback is wrong here because the
  // gatekeeper is not on loopback.
  const std::pair<std::string, std::string> cases[] = {
      {"User-Password=\"192.0.2.1\"", "NAS-Identifier attribute absent"},
      {"NAS-Identifier=\"" + name + "x\",User-Password=\"192.0.2.1\"",
       "NAS-Identifier is not \\\"" + name + "\\\""},
      {identifier + "CHAP-Password=\"192.0.2.1\"", "Failed to retrieve User-Password"},
      {identifier + "User-Password=\"192.0.2\"", "Password is not correct"},
      {identifier + "User-Password=\"192.0.2.2\"", "Password incorrect"},
      {identifier + "User-Password=\"127.0.0.1\"", "Password incorrect"},
  };
  for (const auto& [attributes, reason] : cases) {
    EXPECT_THAT(Ask(gatekeeper, attributes + ",Proxy-State=0x0102"),
                AllOf(HasSubstr("Received Access-Reject"), HasSubstr("Proxy-State = 0x0102"),
                      HasSubstr("Reply-Message = \"" + reason + "\"")));
  }
}

TEST_F(RadiusResponder, TakesLoopbackFromAGatekeeperOnLoopback) {
  agent->GetNASTable().SetAt(NASEntry::FromPassword({INADDR_LOOPBACK, 1719}, "secret"));
  const ProgramResult result =
      RunProgram({"radclient", "-x", "-r", "1", "-t", "20", "127.0.0.1:1812", "auth", "secret"},
                 {.input = identifier + "User-Password=\"127.0.0.1\"\n"});
  EXPECT_THAT(result.output, HasSubstr("Received Access-Accept"));
}

// Four kinds of silence or absence are checked: a sender outside the table, an accounting request,
// a gatekeeper whose entry was removed, and a port released after the agent has been marked dead
// and the loop has run.
TEST_F(RadiusResponder, AnswersOnlyAccessRequestsOfTheGatekeeper) {
  const TestHost stranger("198.51.100.1", "198.51.100.2");
  const std::string request = identifier + "User-Password=\"192.0.2.1\"";
  EXPECT_EQ(Ask(stranger, request, "0.3"), "");
  EXPECT_EQ(Ask(gatekeeper, identifier + "Acct-Status-Type=Start", "0.3", "acct"), "");
  agent->GetNASTable().RemoveAll();
  EXPECT_EQ(Ask(gatekeeper, request, "0.3"), "");

  agent->MarkDead();
  loop.RunPending();
  EXPECT_FALSE(IsUdpPortBound(kRadiusPort));
}

// `rest` follows a header whose length field is `length`.
std::unique_ptr<RadiusMessage> Decode(std::string_view length, std::string_view rest) {
  // Code 1, identifier 7, two octets of length and a 16-octet authenticator make the 20 octets
  // (0x14) of a header.
  return RadiusMessage::Decode(
      FromHex("0107" + std::string(length) + std::string(32, '0') + std::string(rest)).value());
}

// In order: fewer octets than a header, a length below 20, a length of 30 with 24 octets present,
// an attribute without its length octet, attribute lengths 0 and 1 that do not cover their own two
// octets, and an attribute that runs past the stated end although the octet is there. Octets
// behind the stated length are ignored, and an empty value is valid.
TEST(RadiusMessages, LengthsMustFitTogether) {
  EXPECT_FALSE(RadiusMessage::Decode(Bytes(19)));
  EXPECT_FALSE(Decode("0013", ""));
  EXPECT_FALSE(Decode("001e", "01036100"));
  EXPECT_FALSE(Decode("0015", "0102"));
  EXPECT_FALSE(Decode("0016", "0100"));
  EXPECT_FALSE(Decode("0016", "0101"));
  EXPECT_FALSE(Decode("0017", "01046161"));
  EXPECT_EQ(Decode("0014", "010361")->GetAttributes().size(), 0);
  EXPECT_EQ(Decode("0019", "010361c802")->GetAttributes().size(), 2);

  RadiusMessage reject(kRadiusAccessReject);
  // One octet over the limit of 253: the attribute can be added, but encoding fails, and so does
  // the authenticator computed from it.
  reject.AddTextAttribute(kRadiusReplyMessage, std::string(254, 'x'));
  EXPECT_FALSE(reject.Encode());
  EXPECT_FALSE(reject.SetResponseAuthenticator(AsBytes("secret")));
}

TEST(RadiusMessages, EachCodeHasItsAttributes) {
  constexpr uint8_t kUserName = 1;
  // A request needs a NAS-Identifier and one kind of credential, but not two; User-Name may not
  // repeat, whereas the unknown type 200 may. The 220 Proxy-States take 19 octets each, so with
  // the header they come to 4200, above the RADIUS maximum of 4096.
  const struct {
    uint8_t code;
    std::vector<uint8_t> types;
    bool valid;
  } cases[] = {
      {kRadiusAccessRequest, {kRadiusUserPassword, kRadiusNASIdentifier}, true},
      {kRadiusAccessRequest, {kRadiusState, kRadiusNASIdentifier, 200, 200}, true},
      {kRadiusAccessRequest,
       {kRadiusUserPassword, kRadiusNASIdentifier, kRadiusCHAPPassword},
       false},
      {kRadiusAccessRequest, {kRadiusState, kRadiusNASIdentifier, kUserName, kUserName}, false},
      {kRadiusAccessRequest, {kRadiusUserPassword}, false},
      {kRadiusAccessRequest, {kRadiusNASIdentifier}, false},
      {kRadiusAccessReject, {kRadiusReplyMessage, kRadiusReplyMessage, kRadiusProxyState}, true},
      {kRadiusAccessReject, {kRadiusState}, false},
      {kRadiusAccessAccept, std::vector<uint8_t>(220, kRadiusProxyState), false},
      {4, {kRadiusState, kRadiusState}, true},
      {4, {kRadiusNASIPAddress}, false},
  };
  for (const auto& [code, types, valid] : cases) {
    RadiusMessage message(code);
    for (const uint8_t type : types) {
      // Seventeen octets are what a CHAP-Password holds, so its row fails for the combination and
      // not for the length.
      message.AddTextAttribute(type, std::string(17, 'x'));
    }
    EXPECT_EQ(message.Validate(), valid) << int{code} << ": " << ToHex(types);
  }
}

TEST(RadiusMessages, AttributesPrintByTheirKind) {
  // The number in parentheses is the attribute length including type and length octets, so
  // 01046162 prints 4 for two octets of value.
  const std::pair<const char*, const char*> cases[] = {
      {"01046162", "1   User-Name (4) type=1 (string) value=61 62 "},
      {"1202", "18  Reply-Message (2) type=0 (text) value=<NULL>"},
      {"0406c0000201", "4   NAS-IP-Address (6) type=2 (address) value=192.0.2.1"},
      {"05060000001f", "5   NAS-Port (6) type=3 (integer) value=31 (0x0000001F)"},
      {"050300", "5   NAS-Port (3) type=3 (integer) value=<invalid length>"},
      {"c803ff", "200 <Unknown> (3) type=<unknown> value=ff "},
  };
  for (const auto& [hex, text] : cases) {
    const Bytes octets = FromHex(hex).value();
    ByteView input = octets;
    EXPECT_EQ(RadiusAttribute::Decode(input).value().Print(), text);
  }
}

}  // namespace
}  // namespace velafon::test
