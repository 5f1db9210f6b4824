/*
 * Parses H.323 address strings and checks either the destination that comes out or the error that
 * is reported. For accepted text, the parsed address fills an AdmissionRequest, and Describe
 * flattens that request into one string that a table row can state. For refused text, the parser
 * itself is asked where it stopped and why. The built-in ASN.1 modules are loaded first in the
 * test that builds requests; the error test builds none.
 */
#include <gtest/gtest.h>

#include "asn1/built_in_modules.h"
#include "h323/address_string_parser_h323.h"
#include "h323/alias_address.h"
#include "h323/parsed_address.h"
#include "h323/transport_address.h"

namespace velafon::test {
namespace {

/// The destination that the address gives an AdmissionRequest, and what else it holds.
std::string Describe(const ParsedAddressH323& address) {
  ASN1Builder request(kH225Module, "AdmissionRequest");
  // An address that cannot fill a destination by itself, such as a gateway hunt, starts with
  // "none" and is then described by its own fields.
  std::string text = address.FillDestination(request) ? "" : "none";
  if (const auto host = GetTransportAddress(request.View()["destCallSignalAddress"])) {
    text += host->ToShortTextWithPort();
  }
  for (const std::string& alias : GetAliasStrings(request.View()["destinationInfo"]).strings) {
    text += alias;
  }
  // The gateway is not among the request fields read above, so it is taken from the parsed object.
  if (const auto* gw = dynamic_cast<const ParsedAddressH323GW*>(&address)) {
    text += " via " + gw->gateway.ToShortText();
  } else if (const auto* hunt = dynamic_cast<const ParsedAddressH323GWHunt*>(&address)) {
    text += " " + hunt->number + " [" + hunt->profile + "]";
  }
  return text;
}

TEST(H323AddressTest, EveryKindIsRead) {
  using enum ParsedAddressH323::Kind;
  LoadBuiltInASN1Modules();
  const struct {
    const char* text;
    ParsedAddressH323::Kind kind;
    const char* destination;
  } kCases[] = {
      {"h323:ip:10.0.0.5", kIP, "10.0.0.5:1720"},
      {"H323:IP:10.0.0.6:65535", kIP, "10.0.0.6:65535"},
      {"H323:GW:gw.example:+1 (555) 12-#", kGW, "E:155512# via gw.example:1720"},
      {"H323:gw:10.0.0.1:5:1721", kGW, "E:5 via 10.0.0.1:1721"},
      {"H323:GK:ip:10.0.0.5:1721", kGK, "10.0.0.5:1721"},
      {"H323:GK:IP:nowhere.invalid", kGK, "0.0.0.0:0"},
      {"H323:GK:e164:12 3", kGK, "E:123"},
      {"H323:GK:H323ID:Bob Roe", kGK, "H:Bob Roe"},
      {"H323:GWHUNT:555", kGWHunt, "none 555 []"},
      {"H323:GWHUNT:555:a:b:", kGWHunt, "none 555 [a:b:]"},
  };
  for (const auto& row : kCases) {
    const std::unique_ptr<ParsedAddress> parsed = AddressStringParserH323().Parse(row.text);
    const auto* address = dynamic_cast<const ParsedAddressH323*>(parsed.get());
    ASSERT_TRUE(address) << row.text;
    EXPECT_EQ(address->kind, row.kind) << row.text;
    EXPECT_EQ(Describe(*address), row.destination);
  }
}

// A position counts characters from 0, not UTF-8 bytes: in "H323:GK:H323ID:é:x" the refused colon
// is at 16, though "é" takes two bytes. A bad field is reported at its start, so "70000" in
// "H323:IP:a:70000" gives 10. The name of 257 characters is one longer than an H323-ID may be.
TEST(H323AddressTest, AnErrorSaysWhatAndWhere) {
  const struct {
    std::string text;
    size_t position;
    const char* start;
  } kCases[] = {
      {":IP", 0, "type prefix missing"},
      {"ILS:a", 0, "not an H.323"},
      {"H323", 4, "':' expected"},
      {"H323:TEL:1", 5, R"("IP", "GW")"},
      {"H323:IP", 7, "':' expected"},
      {"H323:IP:1.2.3", 8, "IP address or computer name"},
      {"H323:IP:a:70000", 10, "optional call signalling TCP port number"},
      {"H323:IP:a:-1", 10, "optional call signalling TCP port number"},
      {"H323:IP:a:1721:x", 14, "unexpected character"},
      {"H323:GW::1", 8, "H.323 gateway IP"},
      {"H323:GW:a", 9, "':' expected"},
      {"H323:GW:a:()", 10, "Telephone number"},
      {"H323:GW:a:1x", 10, "only digits"},
      {"H323:GW:a:1:0", 12, "optional call signalling TCP port of H.323 gateway"},
      {"H323:GK:URL:a", 8, R"("IP", "H323ID")"},
      {"H323:GK:E164:123:4", 16, "unexpected character"},
      {"H323:GK:H323ID:", 15, "Name (H323-ID alias)"},
      {"H323:GK:H323ID:" + std::string(257, 'n'), 15, "Specified name"},
      {"H323:GK:H323ID:é:x", 16, "unexpected character"},
      {"H323:GWHUNT:555:", 16, "optional gateway profile"},
  };
  for (const auto& row : kCases) {
    // The error is kept in the parser, so each row uses a new one.
    AddressStringParserH323 parser;
    EXPECT_FALSE(parser.Parse(row.text)) << row.text;
    EXPECT_EQ(parser.GetError().position, row.position) << row.text;
    EXPECT_TRUE(parser.GetError().message.starts_with(row.start)) << parser.GetError().message;
  }
}

}  // namespace
}  // namespace velafon::test
