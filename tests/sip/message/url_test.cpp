/*
 * Checks SIP and tel URLs from parsing to use: what is written back, which texts are refused and
 * with what result, when two URLs are equal, and which addresses can be called. Equality and
 * writing follow different rules, so two URLs may be written alike and still be unequal. The
 * lookup key is tied to equality, and the transport chosen for a call to the address check. The
 * last test covers the host parser by itself.
 */
#include "sip/message/url.h"

#include <gtest/gtest.h>

#include "core/options.h"

namespace velafon {
namespace {

// Reports a failed parse with its text but still returns the URL, so the caller's checks go on.
CSIPURL URL(std::string_view text) {
  CSIPURL url;
  EXPECT_EQ(url.Parse(text), kParseOk) << text;
  return url;
}

TEST(SIPURL, IsWrittenAsItWasSpelled) {
  // Escapes are kept as spelled: "+" and "%2B" both survive, and an escaped line break stays
  // escaped, so the output remains one line. An empty password, as in "bob:@h", keeps its colon.
  for (const char* text : {
           "sip:alice@10.0.0.1",
           "sip:+1555@h;user=phone",
           "sip:%2B1555@h",
           "sip:a%40b@h",
           "sip:bob:@h",
           "sip:bob:p%3ass@Host.Example.:5070",
           "sip:a%0d%0aX%3a1@h;transport=t%0d%0a;user=%0d%0a;method=%0a;tag=%0d;x%0a=%0d",
           "sip:p;x=a:b/[c]&$(d)+;lr",
           "sip:h;x=\"a\\\"b\"",
           "sip:h;transport=tcp;ttl=5;maddr=224.0.0.1;user=ip;method=BYE;tag=1;lr?a=b%20c&d=",
           "sip:h?to=a%40b",
           "tel:+1-555;x=1",
           "sips:bob@h",
           "bob",
           "sip:1001@[2001:db8::5]:5070;maddr=[::ffff:192.0.2.1]",
           "sip:a@host_name.example.com;maddr=a_b",
       }) {
    EXPECT_EQ(URL(text).ToString(), text);
  }
}

TEST(SIPURL, IsWrittenInItsShortestForm) {
  // Port 5060, UDP and zero values for port and ttl are left out. Parameter names ignore case, and
  // a repeated one removes the earlier entry and goes to the end: "a" and "h=1" vanish, and
  // "H=2;A" close the list. Known parameters such as transport and tag come before the others.
  const std::pair<const char*, const char*> cases[] = {
      {" SIP:bob@h:5060;transport=UDP", "sip:bob@h"},
      {"sip:h:;ttl=0", "sip:h"},
      {"sip:h:0", "sip:h"},
      {"sip:h;lr;foo=bar;FOO=baz", "sip:h;lr;FOO=baz"},
      {"sip:h;a;b;c;d;e;f;g;h=1;i;H=2;A", "sip:h;b;c;d;e;f;g;i;H=2;A"},
      {"sip:h;lr;TAG=1;Transport=tcp", "sip:h;transport=tcp;tag=1;lr"},
      {"sip:a b>@h", "sip:a%20b%3e@h"},
      {"sip:h xyz", "sip:h"},
      {" bob ", "bob"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(URL(text).ToString(), written);
    EXPECT_TRUE(URL(written).IsEqual(URL(URL(written).ToString())));
  }
}

TEST(SIPURL, RefusesMalformedTexts) {
  // 4294972356 is 2 to the power of 32 plus 5060, so a port that wrapped in 32 bits would pass as
  // 5060. A ttl that is too large or no number gives 400, but one without a value gives 501.
  const std::pair<const char*, int> cases[] = {
      {"sip:", 1001},           {"sip:h:65536", 1001},     {"sip:h:4294972356", 1001},
      {"sip:h;", 1001},         {"sip:h;x=;y", 1001},      {"sip:h;x=\"a", 1001},
      {"sip:h?x", 1001},        {"sip:a\r\nX: 1@h", 1001}, {"sip:h?a=\n", 1001},
      {"sip:h;x=\"\r\"", 1001}, {"tel:1\r\nX: 1", 1001},   {"bob\n", 1001},
      {"sip:[::1", 1001},       {"sip:[1::2::x]", 1001},   {"sip:h;ttl=256", 400},
      {"sip:h;ttl=x", 400},     {"sip:h;tag", 400},        {"sip:h;ttl", 501},
      {"sip:h;transport", 501}, {"sip:h;maddr", 501},      {"sip:h;user=\"a\"", 501},
      {"sip:h;method", 501},
  };
  for (const auto& [text, result] : cases) {
    CSIPURL url;
    EXPECT_EQ(url.Parse(text), result) << text;
    // Even what is left in the object after a failed parse must not write a line break.
    EXPECT_EQ(url.ToString().find_first_of("\r\n"), std::string::npos) << text;
  }
}

TEST(SIPURL, Equality) {
  // Escapes are resolved before comparing: "%61" is "a", and "%78=%59" is "x=Y", which equals
  // "X=y". Tags do not count, nor does an unknown parameter that just one side has, but a
  // transport, ttl, maddr or method on one side does. So "ttl=0" makes a difference here although
  // it is not written.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"sip:a@h", "sip:a@H.:5060;transport=UDP", true},
      {"sip:%61@h;%78=%59;transport=%74cp", "sip:a@h;X=y;transport=TCP", true},
      {"sip:a@h;tag=1;x=1?a=1", "sip:a@h;tag=2;y=2?b=2", true},
      {"tel:1", "tel:1", true},
      {"tel:a", "tel:A", false},
      {"sip:h", "h", false},
      {"sip:a@h", "sip:A@h", false},
      {"sip:a%@h", "sip:b%@h", false},
      {"sip:a@h", "sip:h", false},
      {"sip:a@h", "sip:a:@h", false},
      {"sip:a:x@h", "sip:a:y@h", false},
      {"sip:h", "sip:h:5070", false},
      {"sip:010.0.0.1", "sip:10.0.0.1", false},
      {"sip:[2001:db8::5]", "sip:[2001:DB8::5]:5060", true},
      {"sip:a_b.example", "sip:A_B.example", true},
      {"sip:a_b", "sip:a_c", false},
      {"sip:h", "sip:h;transport=tcp", false},
      {"sip:h", "sip:h;ttl=0", false},
      {"sip:h", "sip:h;maddr=h", false},
      {"sip:h;user=ip", "sip:h;user=IP", false},
      {"sip:h", "sip:h;method=BYE", false},
      {"sip:h;x", "sip:h;x=1", false},
      {"sip:h;x=1", "sip:h;x=\"1\"", false},
      {"sip:h?a=b", "sip:h?A=B", false},
  };
  for (const auto& [first, second, equal] : cases) {
    EXPECT_EQ(URL(first).IsEqual(URL(second)), equal) << first << ' ' << second;
    // The result must not depend on the order, since a parameter may be missing from either side.
    EXPECT_EQ(URL(second).IsEqual(URL(first)), equal) << second << ' ' << first;
  }
  EXPECT_FALSE(URL("sip:h;tag=1").IsEqualWithTag(URL("sip:h;tag=2")));
  // IsEqualExact heeds the case of values, which IsEqual ignores for such parameters.
  EXPECT_FALSE(URL("sip:h;x=a").m_pParams->IsEqualExact(*URL("sip:h;x=A").m_pParams));
}

TEST(SIPURL, PartsCanBeRemovedAndReplaced) {
  const CSIPURL full = URL("sip:a%20b@h;transport=tcp;ttl=1;maddr=m;method=BYE;LR?s=1");
  EXPECT_EQ(full.m_pUserInfo->GetUser(), "a b");
  EXPECT_TRUE(full.HasParameter("lr"));
  // The port is written here even though the URL did not give one, and the headers go along with
  // the method.
  EXPECT_EQ(full.EncodeNoMethod(), "sip:a%20b@h:5060;transport=tcp;ttl=1;maddr=m;LR");

  // Changes to the copy must not reach full, which is used again below, although the parameters
  // hang on a pointer.
  CSIPURL url = full;
  url.ClearHeadersTransportMethod();
  // Index 0 is LR because transport, ttl, maddr and method are not kept in this list. The value is
  // given as plain text and escaped on writing: "@" becomes "%40", ";" becomes "%3b" and LF
  // becomes "%0a".
  url.m_pParams->m_params[0].SetTokenValue("a@b;\n");
  EXPECT_EQ(url.ToString(), "sip:a%20b@h;ttl=1;maddr=m;LR=a%40b%3b%0a");

  url = full;
  url.ResetTtlMaddrMethod();
  // The URL that supplies the user info is a temporary that ends with this statement, so url must
  // keep the part alive or have its own. The "?s=1" is gone from the result as well.
  url.SetUserInfo(URL("sip:+1@x").m_pUserInfo);
  EXPECT_EQ(url.ToString(), "sip:+1@h;transport=tcp;LR");

  url = full;
  // Parsing into a used object replaces all of it; no user, parameter or header of the old URL
  // remains.
  ASSERT_EQ(url.Parse("sip:other"), kParseOk);
  EXPECT_EQ(url.ToString(), "sip:other");
}

TEST(SIPURL, OnlyAddressesThatThePhoneCanCallAreValid) {
  for (const char* text : {"sip:100@192.168.0.5", " SIP:10.0.0.1:5070;transport=TCP \r\n"}) {
    EXPECT_TRUE(sip::AfxIsValidSIPAddress(text)) << text;
  }
  for (const char* text : {"", "10.0.0.1", "tel:1", "sip:10.0.0.1 x", "sip:10.0.0.1;transport=sctp",
                           "sip:10.0.0.1:70000", "sip:a\n@10.0.0.1", "sip:100@pbx"}) {
    EXPECT_FALSE(sip::AfxIsValidSIPAddress(text)) << text;
  }
  GetOptions().UseOutboundProxy = true;
  // A host name passes only while an outbound proxy is in use. The option is shared, so it is
  // switched off again for the tests that follow.
  EXPECT_TRUE(sip::AfxIsValidSIPAddress("sip:100@pbx"));
  GetOptions().UseOutboundProxy = false;
}

// URLs are found among many by a key that every URL equal to one shares, so that what is equal is
// never missed, while contacts with users, hosts or ports of their own have keys of their own.
TEST(SIPURL, EqualURLsShareTheirComparisonKey) {
  // The third and fifth URLs each equal the first, but not each other, as their x values differ.
  // All three must still share a key, so the key cannot depend on such parameters.
  const std::vector<CSIPURL> urls = {
      URL("sip:phone@example.com"),
      URL("sip:phone@EXAMPLE.com."),
      URL("sip:%70hone@example.com;x=1"),
      URL("sip:phone@example.com:5060;transport=udp"),
      URL("sip:phone@example.com;x=2"),
      URL("sip:phone:secret@example.com"),
      URL("sip:Phone@example.com"),
      URL("sip:phone-2@example.com"),
      URL("sip:phone@example.com:5070"),
      URL("sip:example.com"),
      URL("tel:+1"),
      URL("tel:+1"),
  };
  for (const CSIPURL& url : urls) {
    for (const CSIPURL& other : urls) {
      // Only this direction is required: unequal URLs may share a key, so a match by key still has
      // to be confirmed with IsEqual.
      if (url.IsEqual(other)) {
        EXPECT_EQ(url.GetComparisonKey(), other.GetComparisonKey())
            << url.m_strText << " and " << other.m_strText;
      }
    }
  }
  for (const char* other : {"sip:Phone@example.com", "sip:phone-2@example.com",
                            "sip:phone@example.com:5070", "sip:example.com", "tel:phone"}) {
    EXPECT_NE(URL(other).GetComparisonKey(), urls[0].GetComparisonKey()) << other;
  }
}

// The transport a call goes over is the one that the address is judged callable by.
TEST(SIPURL, CallGoesOverTheTransportItsAddressAsksFor) {
  // The first entry names std::pair to fix the type for the rest. An unknown transport such as
  // sctp falls back to UDP here, while AfxIsValidSIPAddress refuses it.
  for (const auto& [text, transport] : {std::pair{"sip:10.0.0.1", SIPTransport::kUDP},
                                        {"sip:10.0.0.1;transport=TCP", SIPTransport::kTCP},
                                        {"sip:10.0.0.1;transport=%74cp", SIPTransport::kTCP},
                                        {"sip:10.0.0.1;transport=sctp", SIPTransport::kUDP}}) {
    EXPECT_EQ(GetCallTransport(URL(text)), transport) << text;
  }
  EXPECT_TRUE(sip::AfxIsValidSIPAddress("sip:10.0.0.1;transport=%74cp"));
}

TEST(SIPHost, TellsAddressesFromNames) {
  struct Case {
    std::string_view text;
    CHost::Kind kind;
    uint32_t address;
    // What Parse must leave in the text after the host.
    std::string_view rest;
  };
  using enum CHost::Kind;
  // Leading zeros do not make a number octal: "010" is 10, or 0A, not 8. Digits and dots followed
  // by a label of letters are a name. "host..x" ends at the empty label and leaves ".x". Bracketed
  // IPv6 addresses and names with underscores are accepted as kOpaque, with address 0.
  const Case cases[] = {
      {"10.0.0.1:5060", kIPv4, 0x0A000001, ":5060"},
      {"010.0.0.255", kIPv4, 0x0A0000FF, ""},
      {"10.0.0.1.example", kName, 0, ""},
      {"1abc.com", kName, 0, ""},
      {"host..x", kName, 0, ".x"},
      {"[2001:db8::5]:5060", kOpaque, 0, ":5060"},
      {"[::ffff:10.0.0.1];x", kOpaque, 0, ";x"},
      {"host_name.example.com;branch=x", kOpaque, 0, ";branch=x"},
      {"_sip._udp.example.com", kOpaque, 0, ""},
  };
  // One object serves all cases, so each parse must also replace the kind and address left by the
  // one before.
  CHost host;
  for (const Case& c : cases) {
    std::string_view text = c.text;
    EXPECT_EQ(host.Parse(text), kParseOk) << c.text;
    EXPECT_EQ(host.GetKind(), c.kind) << c.text;
    EXPECT_EQ(host.GetIPAddress(), c.address) << c.text;
    EXPECT_EQ(text, c.rest);
  }
  // A failed parse consumes nothing and leaves the host empty, even if it held a value. A first
  // label may start with a digit, as in "1abc.com", but the last may not, as in "x.1com".
  for (const std::string_view bad :
       {"10.0.0.256", "10.0.0.0001", "10.0.0", "1.2.3.4.5", "1.2.3.4.", "-ab.com", "ab-.com",
        "x.1com", " h", ".h", "", "[::1", "[]", "[10.0.0.1]", "[g::1]",
        "[1111:2222:3333:4444:5555:6666:7777:8888:9999:0]"}) {
    std::string_view text = bad;
    EXPECT_EQ(host.Parse(text), SIP_PARSE_ERROR) << bad;
    EXPECT_EQ(text, bad);
    EXPECT_TRUE(host.IsEmpty());
  }
  // The port in the argument does not show in the host's text.
  host.SetIPAddress({0xC0000207, 5060});
  EXPECT_EQ(host.GetText(), "192.0.2.7");
}

}  // namespace
}  // namespace velafon
