/*
 * Checks percent escaping, token, word and number extraction, method names and charset conversion.
 * The functions that consume text take a string_view variable and move it past what they took, so
 * the lexer cases check both the value and the text left over. A failed number must leave that
 * text where it was.
 */
#include "sip/message/lexer.h"

#include <gtest/gtest.h>

#include "sip/message/escape.h"
#include "sip/message/method.h"
#include "sip/message/text_conversion.h"

namespace velafon {
namespace {

TEST(SIPEscape, EscapesExactlyTheReservedAndControlCharacters) {
  EXPECT_EQ(EscapeString("<sip:x> 50%\r\t\x7f"), "%3csip%3ax%3e%2050%25%0d%09%7f");
  EXPECT_EQ(EscapeString("a.b-c_d~e*@#\xC3\xA9"), "a.b-c_d~e*@#\xC3\xA9");

  std::string everyByte;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    everyByte += static_cast<char>(code);
  }
  // 28 reserved characters and 34 controls, 3 of them in both classes, grow by two each.
  EXPECT_EQ(EscapeString(everyByte).size(), 256 + 2 * (28 + 34 - 3));
  EXPECT_EQ(UnescapeString(EscapeString(everyByte)), everyByte);
  EXPECT_EQ(UnescapeString(EscapeURLComponent(everyByte)), everyByte);
}

TEST(SIPEscape, AMalformedEscapeGivesAnEmptyText) {
  EXPECT_EQ(UnescapeString("%41%6a%6B"), "Ajk");
  // One bad escape empties the whole result, so "a%" loses its "a" too. In "%%41" the first
  // percent sign is followed by "%4", which is not two hex digits.
  for (const char* text : {"%4", "%zz", "a%", "%%41", "%-1", "%4g"}) {
    EXPECT_EQ(UnescapeString(text), "") << text;
  }
}

TEST(SIPLexer, TakesTokensAndWords) {
  std::string_view text = "  ;tag=1";
  EXPECT_FALSE(ExtractToken(text));
  // The end is an offset into the untouched text: two spaces, the semicolon and "tag" make 6.
  EXPECT_EQ(ExtractTokenAt(text, true)->end, 6);
  EXPECT_EQ(ExtractTokenAt(text, false)->word, "");
  EXPECT_EQ(ExtractToken(text, true), "tag");
  EXPECT_EQ(text, "=1");

  text = ";;name;tag=1";
  EXPECT_EQ(ExtractWord(text, ";", true)->word, "name");
  EXPECT_EQ(ExtractWord(";a;b", ";", false)->word, ";a");
  EXPECT_FALSE(ExtractWord(";;", ";", true));
  EXPECT_EQ(SplitAtDelimiter(text, ";"), "");
  // The delimiter that ends the piece stays in the text, hence the leading semicolon below.
  EXPECT_EQ(SplitAtDelimiter(text, ";", true), "name");
  EXPECT_EQ(text, ";tag=1");
}

TEST(SIPLexer, NumbersNeverWrap) {
  std::string_view text = "4294967295abc";
  EXPECT_EQ(ParseUnsigned(text), 4294967295U);
  EXPECT_EQ(text, "abc");
  for (const std::string_view bad : {"4294967296", " 1", "+1", "-1", ""}) {
    text = bad;
    EXPECT_FALSE(ParseUnsigned(text)) << bad;
    EXPECT_EQ(text, bad);
  }
}

TEST(SIPMethod, NamesAreExact) {
  EXPECT_EQ(GetMethodFromName("CANCEL"), SIP_CANCEL);
  EXPECT_EQ(GetMethodFromName("invite"), SIP_METHOD_UNKNOWN);
  EXPECT_EQ(GetMethodName(SIP_REGISTER), "REGISTER");
  EXPECT_EQ(GetMethodName(SIP_METHOD_UNKNOWN), "METHOD");
}

TEST(SIPTextConversion, RefusesWhatIsNotUtf8) {
  EXPECT_EQ(UTF8ToCString("J\xC3\xB6rg"), "Jörg");
  // A lone F6 byte is "ö" in the ANSI text below but no complete UTF-8 sequence.
  EXPECT_FALSE(UTF8ToCString("J\xF6rg"));
  EXPECT_EQ(ANSIToCString("J\xF6rg"), "Jörg");
}

}  // namespace
}  // namespace velafon
