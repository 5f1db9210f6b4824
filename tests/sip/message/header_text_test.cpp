/*
 * Drives the header classes by text alone. One table of valid values feeds three tests: they write
 * and reread each value, do so again under other locales and time zones, and put line breaks at
 * each position in it. Two more tables hold values that must be refused and the forms with percent
 * escapes. The number of types in the valid table is checked too, so a row for a further type
 * changes that count.
 */
#include <cstdlib>
#include <ctime>
#include <locale>
#include <set>

#include <gtest/gtest.h>

#include "sip/message/headers/registry.h"

namespace velafon {
namespace {

// A value to parse and the text it must be written as. EscapedForms puts the escaped text in the
// last field.
struct ValidHeader {
  ESIPHeaderType type;
  const char* text;
  /// Null when it is written as it was read.
  const char* written = nullptr;
};

const ValidHeader kValidHeaders[] = {
    {HDR_ACCEPT, ""},
    {HDR_ACCEPT, "application/sdp, text/* ; q=0.8;x=\"a b\" */*",
     "application/sdp,text/*;q=0.8;x=\"a b\",*/*"},
    {HDR_ACCEPT_ENCODING, ""},
    {HDR_ACCEPT_ENCODING, "gzip ; Q=0.500, identity;q=1.0, br;q=0", "gzip;q=0.5,identity,br;q=0"},
    {HDR_ACCEPT_ENCODING, "gzip;level=9, identity", "gzip"},
    {HDR_ACCEPT_LANGUAGE, "da, en-GB;q=0.125, *;q=0.", "da,en-GB;q=0.125,*;q=0"},
    {HDR_ALERT_INFO, "< http://h/a.wav > ;info=x, <urn:alert:b>",
     "<http://h/a.wav>;info=x,<urn:alert:b>"},
    {HDR_ALLOW, "INVITE, ACK ,INVITE,invite,", "INVITE,ACK,invite"},
    {HDR_CALL_ID, "a84b4c76 e66710@[::1]"},
    {HDR_CALL_ID, ""},
    {HDR_CALL_INFO, "; purpose = icon;Purpose=info;lr", ";Purpose=info;lr"},
    {HDR_CONTACT, "*"},
    {HDR_CONTACT, "* ;x", "<*>;x"},
    {HDR_CONTACT,
     "<sip:a@192.0.2.4:5062;ob>;expires=600;+sip.instance=\"<urn:uuid:f81d4fae-7dec>\";reg-id=1",
     "<sip:a@192.0.2.4:5062;ob>;+sip.instance=\"<urn:uuid:f81d4fae-7dec>\";reg-id=1;expires=600"},
    {HDR_CONTACT, "\"A, B\" <sip:a@h>;action=proxy;q=0.70 (home) , sip:b@h;q=0.5;tag=1",
     "\"A, B\"<sip:a@h>;q=0.7;action=proxy (home),<sip:b@h>;tag=1"},
    {HDR_CONTACT, "<sip:h>;q=2;expires=4294967296"},
    {HDR_CONTACT, "<sip:h>;expires=\"Mon, 01 Jul 2010 16:00:00 UTC\"",
     "<sip:h>;expires=\"Thu, 01 Jul 2010 16:00:00 GMT\""},
    {HDR_CONTENT_DISPOSITION, "session", "session;required"},
    {HDR_CONTENT_DISPOSITION, "ALERT ;x=1;Handling=OPTIONAL", "alert;optional;x=1"},
    {HDR_CONTENT_DISPOSITION, "attachment;handling=later"},
    {HDR_CONTENT_ENCODING, "gzip , tar", "gzip,tar"},
    {HDR_CONTENT_LANGUAGE, "fr, en-US", "fr,en-US"},
    {HDR_CONTENT_LENGTH, "0349 ", "349"},
    {HDR_CONTENT_LENGTH, "4294967295"},
    {HDR_CONTENT_TYPE, "application/sdp; charset = UTF-8", "application/sdp;charset=UTF-8"},
    {HDR_CONTENT_TYPE, "Application/SDP extra", "Application/SDP"},
    {HDR_CONTENT_TYPE, "multipart/mixed; boundary=\"a b\" ; a=1;a=2",
     "multipart/mixed;boundary=\"a b\";a=1;a=2"},
    {HDR_CSEQ, "4711\tINVITE extra", "4711 INVITE"},
    {HDR_CSEQ, "1 NOTIFY"},
    {HDR_DATE, "Thu, 01 Jan 1970 00:00:00 GMT"},
    {HDR_DATE, "Sun, 14 Mar 2021 02:30:00 GMT"},
    {HDR_DATE, "Fri, 31 Dec 2038 23:59:59 GMT"},
    {HDR_DATE, "Mon; 31-Feb-2001T01.02.03_UTC", "Sat, 03 Mar 2001 01:02:03 GMT"},
    {HDR_ERROR_INFO, ""},
    {HDR_ERROR_INFO, "<sip:busy@h>"},
    {HDR_EXPIRES, "3600;x", "3600"},
    {HDR_FROM, "\"J\xC3\xB6rg \\\"\xF0\x9F\x93\x9E\\\\\" <sip:+1555@h>;tag=a.b_c",
     "\"J\xC3\xB6rg \\\"\xF0\x9F\x93\x9E\\\\\"<sip:+1555@h>;tag=a.b_c"},
    {HDR_FROM, "\"J\xF6rg\"<sip:h>", "\"Jörg\"<sip:h>"},
    {HDR_FROM, "Jörg  Müller <tel:555> ; tag = 1.2", "Jörg Müller<tel:555>;tag=1.2"},
    {HDR_FROM, "<sip:h>;tag=\"a;b\""},
    {HDR_MAX_FORWARDS, "70"},
    {HDR_MIME_VERSION, "1 . 0", "1.0"},
    {HDR_ORGANIZATION, "A & B"},
    {HDR_PRIORITY, "Non-Urgent", "non-urgent"},
    {HDR_PRIORITY, "x-Low"},
    {HDR_PROXY_REQUIRE, "foo"},
    {HDR_RECORD_ROUTE, "<sip:10.0.0.1;lr;ftag=a.b>, <sip:p;x=a:b;lr>;tag=5,",
     "<sip:10.0.0.1;lr;ftag=a.b>,<sip:p;x=a:b;lr>;tag=5"},
    {HDR_REQUIRE, "100rel, timer, 100rel", "100rel,timer"},
    {HDR_RETRY_AFTER, "120 (in a (long) meeting)", "120"},
    {HDR_RETRY_AFTER, "120;x=1;Duration=3600", "120;duration=3600;x=1"},
    {HDR_RETRY_AFTER, "120;duration=long"},
    {HDR_RETRY_AFTER, "Sat, 13 Nov 2010 23:29:00 GMT;duration=1", "Sat, 13 Nov 2010 23:29:00 GMT"},
    {HDR_ROUTE, "<sip:p1;lr>,<sip:p2;lr=on>"},
    {HDR_SERVER, "Relay (5.6.3 (x86_64/linux) \\))"},
    {HDR_SUBJECT, "Grüße, 50%"},
    {HDR_SUPPORTED, "replaces, timer;x", "replaces,timer"},
    {HDR_SUPPORTED, "a,b,c,d,e,f,g,h,b,i,a", "a,b,c,d,e,f,g,h,i"},
    {HDR_TIMESTAMP, "54.2 0.1"},
    {HDR_TO, "sip:bob@h;tag=9;x=1", "<sip:bob@h>;x=1;tag=9"},
    {HDR_UNSUPPORTED, "foo,bar"},
    {HDR_USER_AGENT, "a / 1(c)b", "a/1 (c) b"},
    {HDR_USER_AGENT, ""},
    {HDR_VIA,
     "SIP/2.0/UDP 10.0.0.1;rport=5062;received=10.0.0.2;branch=z9hG4bK.ab_c , SIP / 2.0 / TCP "
     "h:5070;rport;branch=z9hG4bK7.0a",
     "SIP/2.0/UDP 10.0.0.1:5060;received=10.0.0.2;branch=z9hG4bK.ab_c,SIP/2.0/TCP "
     "h:5070;branch=z9hG4bK7.0a"},
    {HDR_VIA, "SIP/2.0/UDP h:1;hidden;ttl=0;maddr=224.2.0.1;branch=x(a, b)"},
    {HDR_VIA, "SIP/2.0/UDP h:1;hidden=1;ttl=256;maddr;received=-", "SIP/2.0/UDP h:1"},
    {HDR_VIA, "SIP/2.0/UDP a:1 (c), SIP/2.0/UDP b:2", "SIP/2.0/UDP a:1(c),SIP/2.0/UDP b:2"},
    {HDR_VIA,
     "SIP/2.0/UDP a:1;received=fe80::1;branch=x, SIP/2.0/UDP b:2;received=[::1], SIP/2.0/UDP c:3",
     "SIP/2.0/UDP a:1;branch=x,SIP/2.0/UDP b:2;received=[::1],SIP/2.0/UDP c:3"},
    {HDR_VIA,
     "SIP/2.0/UDP first.example.com: 4000;ttl=16 ;maddr=224.2.0.1 ;branch=z9hG4bKa7c6a8dlze.1",
     "SIP/2.0/UDP first.example.com:4000;ttl=16;maddr=224.2.0.1;branch=z9hG4bKa7c6a8dlze.1"},
    {HDR_VIA,
     "SIP/2.0/UDP host_name.example.com;branch=z9hG4bK.x, SIP/2.0/UDP [2001:db8::9:1]:5070",
     "SIP/2.0/UDP host_name.example.com:5060;branch=z9hG4bK.x,SIP/2.0/UDP [2001:db8::9:1]:5070"},
    {HDR_CONTACT,
     "<sip:1001@[2001:db8::5]:5060;transport=udp>;expires=120, "
     "<sip:1001@127.0.0.1:25060>;expires=120",
     "<sip:1001@[2001:db8::5]>;expires=120,<sip:1001@127.0.0.1:25060>;expires=120"},
    {HDR_CONTACT, "<sip:a>, <sip:b, \"x,y\" <sip:c;lr>;q=x, <sip:d>", "<sip:a>,<sip:d>"},
    {HDR_RECORD_ROUTE, "<sip:[2001:db8::7];lr>, <sip:a>,,<sip:b>",
     "<sip:[2001:db8::7];lr>,<sip:a>,<sip:b>"},
    {HDR_WARNING, "399  h  \"No, thanks\", 307 10.0.0.1:5070 \"\"",
     "399 h:5060 \"No, thanks\",307 10.0.0.1:5070 \"\""},
};

int Parse(CHeader& header, std::string_view text) {
  return header.Parse(text);
}

void ExpectEveryValidHeaderToBeStable() {
  for (const ValidHeader& valid : kValidHeaders) {
    const char* written = valid.written != nullptr ? valid.written : valid.text;
    // The second round parses what the first one wrote and must give it again, each time in a
    // fresh header. "0349 " gives 349, and 349 stays 349.
    for (const char* text : {valid.text, written}) {
      const auto header = CreateHeader(valid.type);
      EXPECT_EQ(Parse(*header, text), kParseOk) << GetHeaderName(valid.type) << text;
      EXPECT_EQ(header->ToString(), written);
    }
  }
}

TEST(SIPHeaderText, WhatIsWrittenReadsBackTheSame) {
  ExpectEveryValidHeaderToBeStable();

  std::set<ESIPHeaderType> covered;
  for (const ValidHeader& valid : kValidHeaders) {
    covered.insert(valid.type);
  }
  // A type with many rows, such as Via, counts once in the set.
  EXPECT_EQ(covered.size(), 36);
}

TEST(SIPHeaderText, DoesNotDependOnTimeZoneOrLocale) {
  // In a stream that takes up this facet, 0.5 would come out as 0,5 and 4711 as 4.711.
  struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale owns the facet and deletes it. A stream takes the global locale when it is made, so
  // this has to precede the parsing and writing.
  const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimals));
  // In the first zone, 02:30 did not exist on 14 March 2021.
  for (const char* zone : {"EST5EDT,M3.2.0,M11.1.0", "NPT-5:45"}) {
    // The second zone is 5:45 ahead of GMT, as the sign in TZ counts westwards. A date that went
    // through local time would come back shifted.
    setenv("TZ", zone, 1);
    // Makes the C library read the changed variable.
    tzset();
    ExpectEveryValidHeaderToBeStable();
  }
  // Tests that run later in this process would otherwise inherit the commas.
  std::locale::global(previous);
}

TEST(SIPHeaderText, MalformedValuesAreRefused) {
  // Many of these lack a part, and others lie just past a limit. A q in Accept-Encoding may not
  // exceed 1 or have four decimals, 4294967296 is one more than 32 bits hold, and 65536 is no
  // port. Dates run from the first second of 1970 to the last of 2038, and NOV fails because the
  // case of a month counts. An empty value is wrong here, though Accept, Call-ID and some others
  // take one in the table above. Contact fails when no readable item is left, and To when it holds
  // two addresses.
  const std::pair<ESIPHeaderType, std::vector<const char*>> cases[] = {
      {HDR_ACCEPT, {"text", "text/", "a/b /", "a/b;"}},
      {HDR_ACCEPT_ENCODING, {";q=1", "a;q=", "a;q=2", "a;q=1.5", "a;q=0.1234"}},
      {HDR_ACCEPT_LANGUAGE, {"ninechars", "e1", "en-", "en;q=x"}},
      {HDR_ALERT_INFO, {"http://h", "<http://h", "<a>;"}},
      {HDR_ALLOW, {"", ",ACK", "ACK,,BYE"}},
      {HDR_CALL_INFO, {"<http://h>"}},
      {HDR_CONTACT, {"", "<sip:h> (open", "<sip:b, <sip:c", "Bob sip:h"}},
      {HDR_CONTENT_DISPOSITION, {"", "session;="}},
      {HDR_CONTENT_ENCODING, {"", "/"}},
      {HDR_CONTENT_LANGUAGE, {"", "*", "zh-Hant-TW"}},
      {HDR_CONTENT_LENGTH, {"", "-1", "4294967296", "12abc", "5,5", "5 6"}},
      {HDR_CONTENT_TYPE,
       {"", "/sdp", "application", "a / b", "a/b;", "a/b;x", "a/b;x =", "a/b;x=1;"}},
      {HDR_CSEQ, {"", "1", "INVITE", "4294967296 BYE"}},
      {HDR_DATE,
       {"", "Sat, 13 Nov 2010", "Sat, 13 Nov 2010 23:29:00 EST", "Sat, 13 NOV 2010 23:29:00 GMT",
        "Xxx, 13 Nov 2010 23:29:00 GMT", "Sat, 13 Nov 2010 -3:29:00 GMT",
        "Sat, 00 Nov 2010 23:29:00 GMT", "Sat, 32 Nov 2010 23:29:00 GMT",
        "Wed, 31 Dec 1969 23:59:59 GMT", "Sat, 01 Jan 2039 00:00:00 GMT"}},
      {HDR_ERROR_INFO, {"<"}},
      {HDR_EXPIRES, {"", "4294967296", "Thu, 01 Dec 1994 16:00:00 GMT"}},
      {HDR_FROM,
       {"", " ", "\"Bob <sip:h>", "\"Bob\" sip:bob@h>", "\"Bob\"", "<>", "<>sip:h>", ";tag=1",
        "<sip:h >", "<sip:h", "<sip:[::1>", "sip:h$x", "tel:1>", "Bob Smith", "Doe, John <sip:h>",
        "a@b <sip:h>", "<sip:h> x;tag=1", "<sip:h>;", "<sip:h:65536>"}},
      {HDR_MAX_FORWARDS, {"", "x", "4294967296"}},
      {HDR_MIME_VERSION, {"", "1", "1.", ".0"}},
      {HDR_PROXY_REQUIRE, {""}},
      {HDR_RECORD_ROUTE, {"", ",,"}},
      {HDR_REQUIRE, {""}},
      {HDR_RETRY_AFTER, {"", "soon", "4294967296", "1 (open", "1;"}},
      {HDR_ROUTE, {"", "<sip:>"}},
      {HDR_SERVER, {"a/", "(open"}},
      {HDR_SUPPORTED, {""}},
      {HDR_TO, {"", "<sip:a>;tag=1,<sip:b>;tag=2"}},
      {HDR_UNSUPPORTED, {""}},
      {HDR_USER_AGENT, {"/1", "(a\\)"}},
      {HDR_VIA,
       {"", "SIP/2.0", "SIP/2.0/UDP", "SIP/2.0/UDP [::1", "SIP/2.0/UDP h:65536", "SIP/2.0/UDP h;=1",
        "SIP/2.0/UDP h (open", "SIP/2.0/UDP h;branch=x y", "SIP/2.0/UDP h, SIP/2.0/UDP [x]",
        "SIP/2.0/UDP h : x;branch=z9hG4bK1"}},
      {HDR_WARNING, {"", "099 h \"x\"", "39 h \"x\"", "399 \"x\"", "399 h x"}},
  };
  for (const auto& [type, texts] : cases) {
    for (const char* text : texts) {
      EXPECT_EQ(Parse(*CreateHeader(type), text), SIP_PARSE_ERROR) << GetHeaderName(type) << text;
    }
  }
}

// Whether the parse succeeds does not matter here: what a header holds after a refusal must not
// write a break either.
TEST(SIPHeaderText, NoValueMakesAHeaderWriteALineBreak) {
  for (const ValidHeader& valid : kValidHeaders) {
    const std::string text = valid.text;
    // The last round appends the break behind the text.
    for (size_t i = 0; i <= text.size(); ++i) {
      // The third form would become a real break if it were unescaped on the way.
      for (const char* lineBreak : {"\r", "\n", "%0d%0a"}) {
        const auto header = CreateHeader(valid.type);
        Parse(*header, std::string(text).insert(i, lineBreak));
        // Joined, so that one search covers both forms.
        const std::string written = header->ToString() + header->ToEscapedString();
        ASSERT_EQ(written.find_first_of("\r\n"), std::string::npos) << written;
      }
    }
  }
}

TEST(SIPHeaderText, EscapedForms) {
  // Separators that the header itself writes stay, while other special characters become % and two
  // lower-case digits: in a/b+c;q=0.5 only the plus turns into %2b. Classes differ in this. Allow
  // leaves its plus alone, while CSeq, Organization and Via escape the whole text, so the slashes
  // of Via become %2f and the colon before its added port %3a. A space in a quoted parameter gets
  // a backslash first, which makes it %5c%20.
  const ValidHeader cases[] = {
      {HDR_ACCEPT, "a/b+c;q=0.5,d/e", "a/b%2bc;q=0.5,d/e"},
      {HDR_ACCEPT_ENCODING, "a+b;q=0.5", "a%2bb;q=0.5"},
      {HDR_ALERT_INFO, "<a:b>;x=\"a b\";y=1+1", "<a%3ab>;x=\"a%5c%20b\";y=1%2b1"},
      {HDR_ALLOW, "a+b,c", "a+b,c"},
      {HDR_CONTENT_TYPE, "a/b+c;x=1+1", "a/b%2bc;x=1%2b1"},
      {HDR_CSEQ, "4711 INVITE", "4711%20INVITE"},
      {HDR_ORGANIZATION, "A & B", "A%20%26%20B"},
      {HDR_VIA, "SIP/2.0/UDP h", "SIP%2f2.0%2fUDP%20h%3a5060"},
  };
  for (const auto& [type, text, escaped] : cases) {
    const auto header = CreateHeader(type);
    ASSERT_EQ(Parse(*header, text), kParseOk) << text;
    EXPECT_EQ(header->ToEscapedString(), escaped);
  }
}

}  // namespace
}  // namespace velafon
