/*
 * Compares the conversions between UTF-8 and 8-bit, 16-bit and 32-bit text with iconv's output and
 * with fixed octets. Faulty input or a short buffer must give a result code and leave the target
 * as it was, while a character too wide for the target becomes a dot.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include "tests/support/peer_program.h"

namespace velafon::test {
namespace {

TEST(Utf8Test, AgreesWithIconv) {
  std::u32string values;
  Bytes bigEndian;
  // Each value below 0x10100 is tried, which goes past the step from three octets to four at
  // 0x10000; above that, one in 97.
  for (char32_t value = 0; value <= 0x10FFFF; value += value < 0x10100 ? 1 : 97) {
    if (value < 0xD800 || value > 0xDFFF) {
      values += value;
      AppendBigEndian32(bigEndian, value);
    }
  }
  const std::string expected = OutputOf({"iconv", "-f", "UTF-32BE", "-t", "UTF-8"},
                                        {.input = std::string(AsText(bigEndian))});
  EXPECT_TRUE(Utf8FromUcs4ToByteString(values) == expected);
  EXPECT_EQ(Utf8LengthOfUcs4(values), expected.size());

  std::u32string decoded(values.size(), 0);
  EXPECT_EQ(Utf8ToUcs4(expected, decoded).length, values.size());
  EXPECT_TRUE(decoded == values);
}

TEST(Utf8Test, KnowsTheLongFormsAndTakesUnitsOneByOne) {
  // 0x200000 takes five octets; 0xFFFFFFFF loses its top bit, since the six-octet form holds 31
  // bits.
  const std::u32string values = {0x200000, 0xFFFFFFFF};
  EXPECT_EQ(ToHex(Utf8FromUcs4(values)), "f888808080fdbfbfbfbfbf");
  EXPECT_EQ(Utf8DecodeChar("\xFD\xBF\xBF\xBF\xBF\xBF").value, char32_t{0x7FFFFFFF});
  EXPECT_EQ(ToHex(Utf8From8Bit("a\xE9")), "61c3a9");
  // The surrogate pair D83D DE00 is not joined: each unit becomes three octets of its own.
  EXPECT_EQ(ToHex(Utf8FromUtf16(u"\U0001F600")), "eda0bdedb880");
}

TEST(Utf8Test, FaultyInputGivesItsCodeAndNoOutput) {
  // Two octets must follow E2: with only one left the text counts as cut short, even though z
  // could not follow either. FC 83 BF BF BF BF spells 0x3FFFFFF, which five octets can hold.
  const std::pair<std::string_view, Utf8Result> cases[] = {
      {"a\x80", Utf8Result::kInvalidFirstOctet},
      {"a\xFE", Utf8Result::kInvalidFirstOctet},
      {"a\xE2zz", Utf8Result::kInvalidFollowingOctet},
      {"a\xE2z", Utf8Result::kCutShort},
      {"a\xC0\x80", Utf8Result::kOverlong},
      {"a\xFC\x83\xBF\xBF\xBF\xBF", Utf8Result::kOverlong},
  };
  for (const auto& [data, expected] : cases) {
    std::string buffer = "--------";
    EXPECT_EQ(Utf8To8Bit(data, buffer).result, expected);
    EXPECT_EQ(buffer, "--------");
    EXPECT_EQ(Utf8CountCharacters(data), -static_cast<int>(expected));
    EXPECT_EQ(Utf8ByteStringToCString(data).result, expected);
    EXPECT_EQ(Utf8ByteStringToCString(data).text, "");
  }
}

TEST(Utf8Test, SmallBufferIsLeftUntouched) {
  Bytes octets(2);
  EXPECT_EQ(Utf8FromUtf16(u"\u20AC", octets).result, Utf8Result::kBufferTooSmall);
  EXPECT_EQ(octets, Bytes(2));
  EXPECT_EQ(Utf8FromUtf16(u"\u00E9", octets).length, 2U);

  std::u16string units = u"-";
  EXPECT_EQ(Utf8ToUtf16("ab", units).result, Utf8Result::kBufferTooSmall);
  EXPECT_EQ(units, u"-");
}

TEST(Utf8Test, WhatTheTargetCannotHoldIsReplaced) {
  std::string characters(2, '-');
  Utf8To8Bit("\u00E9\u20AC", characters);
  EXPECT_EQ(characters, "\xE9.");
  // U+10348 lies beyond 16 bits and becomes a dot here, while the two ByteString calls below carry
  // it through.
  EXPECT_EQ(Utf8ToCString(AsBytes("\u20AC\U00010348")).text, "\u20AC.");
  EXPECT_EQ(Utf8ByteStringToCString(CStringToUtf8ByteString("\u20AC\U00010348")).text,
            "\u20AC\U00010348");
}

}  // namespace
}  // namespace velafon::test
