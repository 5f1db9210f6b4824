/*
 * Checks the first line of SIP requests and responses, both parsed from text and built from parts.
 * Parse returns 0 on success and otherwise a number telling what went wrong, such as 505 for a
 * version other than SIP/2.0. Lines are written back through ToString, which must yield a single
 * line whatever text was given.
 */
#include <gtest/gtest.h>

#include "sip/message/request_line.h"
#include "sip/message/status_line.h"

namespace velafon {
namespace {

// Each call parses into a new object, so no result depends on an earlier text.
template <class Line>
int ResultOf(std::string_view text) {
  return Line().Parse(text);
}

TEST(SIPRequestLine, KeepsTheMethodAndTheURIAsWritten) {
  // An unknown method is no error: the line parses, and its name is kept so that it can be written
  // back. Names are case-sensitive, which makes "invite" unknown.
  const std::pair<const char*, ESIPMethod> cases[] = {
      {"INVITE sip:bob@h:5060;transport=udp SIP/2.0", SIP_INVITE},
      {"OPTIONS tel:555 SIP/2.0", SIP_OPTIONS},
      {"NOTIFY sip:bob@h SIP/2.0", SIP_METHOD_UNKNOWN},
      {"invite sip:bob@h SIP/2.0", SIP_METHOD_UNKNOWN},
  };
  for (const auto& [text, method] : cases) {
    const auto line = ParseAs<CRequestLine>(text);
    ASSERT_TRUE(line) << text;
    EXPECT_EQ(line->m_eMethod, method);
    EXPECT_EQ(line->ToString(), text);
  }
  const CRequestLine built(SIP_BYE, "SIP:h:5060");
  EXPECT_EQ(built.ToString(), "BYE SIP:h:5060 SIP/2.0");
  EXPECT_EQ(built.m_url.m_hostPort.m_host.GetText(), "h");
}

TEST(SIPRequestLine, Results) {
  // Extra blanks and a lower-case "sip/2.0" are accepted. A line without a version gives 2. The
  // 501 for a ttl without a value is what the URL parser itself returns for it.
  const std::pair<const char*, int> cases[] = {
      {" BYE \tsip:h  sip/2.0 ", 0},     {"BYE sip:h", 2},
      {"BYE sip:h SIP/3.0", 505},        {"BYE sip:h SIP/", 505},
      {"GET / HTTP/1.1", 505},           {"BYE sip:h;ttl SIP/2.0", 501},
      {"BYE sip:h:99999 SIP/2.0", 1001}, {"B<E sip:h SIP/2.0", 1001},
      {"BYE sip:h\r SIP/2.0", 1001},     {"BYE sip:h:x\x7f SIP/2.0", 1001},
  };
  for (const auto& [text, result] : cases) {
    EXPECT_EQ(ResultOf<CRequestLine>(text), result) << text;
  }
}

TEST(SIPStatusLine, ReadsCodeAndReason) {
  const auto line = ParseAs<CStatusLine>("SIP/2.0  407 Proxy Authentication Required\r\n");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->ToString(), "SIP/2.0 407 Proxy Authentication Required");
  EXPECT_TRUE(line->Is407() && line->Is4xx());
  EXPECT_FALSE(line->Is401() || line->Is2xx());
  // The space after the code is written even when there is no reason.
  EXPECT_EQ(ParseAs<CStatusLine>("SIP/2.0 200")->ToString(), "SIP/2.0 200 ");
  // A code that does not have three digits is replaced by 999.
  EXPECT_EQ(CStatusLine("20", "OK").GetCode(), "999");

  EXPECT_EQ(ResultOf<CStatusLine>(" "), 2);
  EXPECT_EQ(ResultOf<CStatusLine>("SIP/1.0 200 OK"), 505);
  // A closing CRLF was accepted above, but a line break with anything after it is an error, as are
  // codes that start with 0 or have two or four digits.
  for (const char* text : {"SIP/2.0", "SIP/2.0 099 x", "SIP/2.0 20 x", "SIP/2.0 2000",
                           "SIP/2.0 2x0", "SIP/2.0 486 x \nH", "SIP/2.0 200 OK\r\nX"}) {
    EXPECT_EQ(ResultOf<CStatusLine>(text), SIP_PARSE_ERROR) << text;
  }
}

TEST(SIPStartLine, GivenTextCannotEndTheLine) {
  // CR and LF each become a space, hence the two spaces; otherwise the rest would start a new
  // header line.
  EXPECT_EQ(CRequestLine(SIP_BYE, "sip:h\r\nX").ToString(), "BYE sip:h  X SIP/2.0");
  EXPECT_EQ(CStatusLine("200", "OK\r\nX").ToString(), "SIP/2.0 200 OK  X");
}

}  // namespace
}  // namespace velafon
