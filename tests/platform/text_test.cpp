/*
 * Checks number parsing, hex, and conversion between UTF-8, UTF-16 and Latin-1. Numbers and hex
 * are refused whole when a part is wrong, while ill-formed text is patched with replacement marks.
 */
#include "platform/text.h"

#include <gmock/gmock.h>

#include "platform/bytes.h"

namespace velafon {
namespace {

TEST(Text, NumbersMustFitAndFillTheText) {
  EXPECT_EQ(ParseNumber<uint16_t>("65535"), 65535);
  for (const char* bad : {"", "65536", "-1", "+1", " 1", "1 ", "1x"}) {
    EXPECT_EQ(ParseNumber<uint16_t>(bad), std::nullopt) << bad;
  }
}

TEST(Text, WideCharactersSurviveUtf16AndCountOnce) {
  // These take one, two, three and four bytes, ten for four characters. The last is a surrogate
  // pair in UTF-16.
  const std::string text = "aé€\U00010348";
  EXPECT_EQ(ToUtf16(text), u"aé€\U00010348");
  EXPECT_EQ(FromUtf16(ToUtf16(text)), text);
  EXPECT_EQ(CountCharacters(text), 4);
  EXPECT_EQ(FirstCharacters(text, 3), "aé€");
  EXPECT_EQ(FromLatin1(ToLatin1(text)), "aé??");
}

TEST(Text, IllFormedInputIsReplacedNotSwallowed) {
  // Overlong, cut short, a surrogate, beyond Unicode.
  for (const std::string bad : {"\xC0\x80", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    // One ? stands for each bad byte, and the comma survives.
    EXPECT_EQ(ToLatin1(bad + ","), std::string(bad.size(), '?') + ",");
  }
  EXPECT_EQ(FromUtf16(std::u16string{0xD800, 'a', 0xDC00}), "\uFFFDa\uFFFD");
}

TEST(Bytes, HexGoesBothWays) {
  EXPECT_EQ(ToHex(FromHex("00 fF7a").value()), "00ff7a");
  // Spaces may part bytes but not the two digits of one.
  for (const char* bad : {"0", "0 0", "0g", "-1"}) {
    EXPECT_EQ(FromHex(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace velafon
