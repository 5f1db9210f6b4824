/*
 * Parses malformed headers, session descriptions and URLs and checks the log text that this leaves
 * in logText: which failure is named, how much of the input is quoted, and that a URL's password
 * does not show. The fixture starts logging before a test body runs, and logText is cleared ahead
 * of each parse whose log is to be judged alone.
 */
#include "sip/message/parse_log.h"

#include <gmock/gmock.h>

#include "sip/message/headers/registry.h"
#include "sip/message/sdp/session.h"
#include "sip/message/url.h"
#include "tests/support/core_services.h"

namespace velafon {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

class SIPParseLog : public ::testing::Test, protected test::CoreServices {
 protected:
  SIPParseLog() { StartLogging(); }

  // The reference is to the shared logText, which the next call clears, so a caller that needs two
  // logs must copy the first.
  const std::string& LogOfParsing(ESIPHeaderType type, std::string_view text) {
    logText.clear();
    CreateHeader(type)->Parse(text);
    return logText;
  }
};

TEST_F(SIPParseLog, EachLevelNamesItsFailureAndTheTextLeft) {
  EXPECT_THAT(LogOfParsing(HDR_VIA, ""),
              ContainsRegex("NOTICE +SIP.Parser +0 +Empty Via header:\n"));
  EXPECT_THAT(LogOfParsing(HDR_CONTENT_TYPE, ""), HasSubstr("Empty Content-Type field:\n"));
  // "ACK," is consumed before the failure, so both entries quote only ";x", the inner failure
  // first.
  EXPECT_THAT(LogOfParsing(HDR_ALLOW, "ACK,;x"),
              ContainsRegex("Unrecognized option-tag in:;x\n.*Cannot Parse Allow header:;x\n"));
  EXPECT_THAT(LogOfParsing(HDR_USER_AGENT, "a (open"),
              ContainsRegex("Invalid comment:open\n.*Error in comment in User-Agent:open\n"));
  EXPECT_THAT(LogOfParsing(HDR_RECORD_ROUTE, "<sip:b, <sip:c"),
              HasSubstr("Cannot Parse Record-Route header:<sip:b, <sip:c\n"));
  EXPECT_EQ(LogOfParsing(HDR_FROM, "Bob <sip:bob@h>;tag=1"), "");

  logText.clear();
  CSDP_Session().Parse("v=0\r\no=- 1 1 IN IP4 h\r\ns=-\r\nm=audio 1 RTP/AVP 0\r\nb=XY:64\r\n");
  EXPECT_THAT(logText, HasSubstr("Bad bandwidth:XY:64\n"));
}

TEST_F(SIPParseLog, NeverShowsAPassword) {
  for (const char* url : {"sip:bob:secret@h;ttl", "SIPS:bob:secret@h", "sip:bob:secret%@h_",
                          "sip::secret@", "bob:secret@h", "sip:bob:x;secret@h:99999",
                          "sip:bob:secret\n@h", "sip:bob:<secret@h;tag"}) {
    logText.clear();
    CSIPURL().Parse(url);
    std::string log = logText;
    log += LogOfParsing(HDR_FROM, std::string(url) + " x");
    EXPECT_THAT(log + LogOfParsing(HDR_CONTACT, "<sip:a:5060>,<" + std::string(url) + ">;"),
                Not(HasSubstr("secret")));
  }
  // The colon in "sip:h:5060" starts a port, and the next "@" belongs to another URL, so nothing
  // between them may be masked.
  EXPECT_EQ(MaskURLPasswords("To: <sip:h:5060>, sip:a@h, sip:b:pw@h:1"),
            "To: <sip:h:5060>, sip:a@h, sip:b:***@h:1");
  EXPECT_EQ(MaskURLPasswords("Call-ID: x@h"), "Call-ID: x@h");
}

}  // namespace
}  // namespace velafon
