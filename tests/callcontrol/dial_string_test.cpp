/*
 * Runs dial strings through the ILS and SIP address parsers and compares a short text of the
 * outcome: the parsed fields, or the parser's error with its position. One parser object serves
 * all strings of a test, so an error left over from an earlier string would show. The SIP test
 * resets the options first, because the outbound proxy setting decides whether a host name is
 * accepted.
 */
#include <gtest/gtest.h>

#include "callcontrol/address_string_parser_ils.h"
#include "callcontrol/address_string_parser_sip.h"
#include "core/options.h"
#include "tests/support/core_services.h"

namespace velafon {
namespace {

TEST(DialString, DirectoryFormsGiveTheirFieldsOrTheirError) {
  // Positions start at 1 and count characters, not bytes: "ILS:änn:" has 8 characters in 9 bytes,
  // and the missing server is reported at 9, one past the end. A port above 65535 is reported
  // where it starts. Without a port, 389 is filled in.
  const std::pair<const char*, const char*> cases[] = {
      {"ils:ann@example.org", "ann@example.org at :389"},
      {"ILS:ann:ils.example.org", "ann at ils.example.org:389"},
      {"ILS:ann:10.0.0.9:1002", "ann at 10.0.0.9:1002"},
      {":ann", "error at 1: type prefix missing"},
      {"LDAP:ann", "error at 1: not an ILS address string"},
      {"ILS", "error at 4: ':' expected"},
      {"ILS:", "error at 5: called person's name expected"},
      {"ILS:änn:", "error at 9: ILS server IP address or computer name expected"},
      {"ILS:ann:ils:x", "error at 13: optional ILS server TCP port number expected"},
      {"ILS:ann:ils:70000", "error at 13: optional ILS server TCP port number expected"},
      {"ILS:ann:ils:1:", "error at 14: unexpected character"},
  };
  AddressStringParserILS parser;
  for (const auto& [text, outcome] : cases) {
    const std::unique_ptr<ParsedAddress> parsed = parser.Parse(text);
    const auto* address = dynamic_cast<ParsedAddressILS*>(parsed.get());
    EXPECT_EQ(
        address ? address->person + " at " + address->server.ToShortText() : parser.GetErrorText(),
        outcome);
  }
}

TEST(DialString, SIPHostNamesNeedAProxy) {
  test::ResetOptions();
  AddressStringParserSIP parser;
  const auto outcome = [&parser](const char* text) {
    return parser.Parse(text) ? "ok" : parser.GetErrorText();
  };
  EXPECT_EQ(outcome("sIp:ann@10.0.0.5:5070;transport=tcp"), "ok");
  EXPECT_EQ(outcome("ann"), "error at 1: type prefix missing");
  EXPECT_EQ(outcome("tel:555"), "error at 1: unacceptable SIP address string");
  EXPECT_EQ(outcome("sip:ann@example.org"), "error at 5: unacceptable SIP address string");
  // The parser exists already, so the setting has to take effect at the next Parse.
  GetOptions().UseOutboundProxy = true;
  EXPECT_EQ(outcome("sip:ann@example.org"), "ok");
}

}  // namespace
}  // namespace velafon
