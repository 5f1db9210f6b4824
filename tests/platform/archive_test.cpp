/*
 * Checks the binary archive format against bytes written out in hex, both ways: ArchiveWriter must
 * produce them and ArchiveReader must give the values back. Values are read in the order they were
 * written. A reader remembers that it failed, so a test can read on and ask Failed() once at the
 * end.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace velafon::test {
namespace {

// 0180 is 0x8001 with the low byte first. It refers back to the class described before, so the
// second header repeats neither name nor schema.
constexpr std::string_view kImage =
    "feffffff"                  // -2
    "ffff 0500 0300 434162"     // A new class, "CAb" of schema 5,
    "fffeff 03 e900 3dd8 00de"  // with a UTF-16 text.
    "0180 01 e9";               // Another of that class, with a Latin-1 text.
constexpr std::string_view kWideText = "\u00E9\U0001F600";

TEST(ArchiveTest, WritesAndReadsTheFileFormat) {
  const Bytes image = FromHex(kImage).value();
  ArchiveWriter writer;
  writer.WriteI32(-2);
  writer.WriteObjectHeader("CAb", 5);
  writer.WriteString(kWideText);
  writer.WriteObjectHeader("CAb", 5);
  writer.WriteNarrowString("\u00E9");
  EXPECT_EQ(writer.GetBytes(), image);

  // Cuts the image at each length. A cut must set the failure, and only the whole image may give
  // all five values.
  for (size_t size = 0; size <= image.size(); ++size) {
    ArchiveReader reader(ByteView(image).first(size));
    // The braces make the reads run from left to right, which they must, as each one moves the
    // reader on.
    const std::tuple values{reader.ReadI32(), reader.ReadObjectHeader("CAb"), reader.ReadString(),
                            reader.ReadObjectHeader("CAb"), reader.ReadString()};
    EXPECT_EQ(reader.Failed(), size < image.size());
    EXPECT_EQ(values == std::tuple(-2, 5, kWideText, 5, "\u00E9"), size == image.size());
  }
}

TEST(ArchiveTest, LengthTakesTheShortestForm) {
  // One byte holds lengths up to 254. For 255 an ff comes first and 16 bits follow, and for 0xFFFE
  // an ffff comes after that and 32 bits follow.
  const std::pair<size_t, std::string> cases[] = {
      {0, "00"}, {254, "fe"}, {255, "ffff00"}, {0xFFFD, "fffdff"}, {0xFFFE, "fffffffeff0000"}};
  for (const auto& [length, form] : cases) {
    const std::string text(length, 'a');
    ArchiveWriter writer;
    writer.WriteString(text);
    EXPECT_TRUE(ToHex(writer.GetBytes()).starts_with("fffeff" + form)) << length;
    writer.WriteNarrowString(text);
    ArchiveReader reader(writer.GetBytes());
    EXPECT_EQ(reader.ReadString(), text);
    EXPECT_EQ(reader.ReadNarrowString(), text);
    EXPECT_EQ(reader.Remaining(), 0U);
  }
}

TEST(ArchiveTest, RefusesDamagedTextsAndHeaders) {
  const auto fails = [](std::string_view hex, auto read) {
    const Bytes image = FromHex(hex).value();
    ArchiveReader reader(image);
    std::invoke(read, reader);
    return reader.Failed();
  };
  const auto header = [](ArchiveReader& reader) { EXPECT_FALSE(reader.ReadObjectHeader("A")); };

  // A length of 0xFFFFFFFF with two bytes behind it must fail, not be believed.
  EXPECT_TRUE(fails("fffeff ffffff ffffffff 6100", &ArchiveReader::ReadString));
  // The mark of a wide text stands where the length belongs.
  EXPECT_TRUE(fails("fffeff fffeff 01 6100", &ArchiveReader::ReadString));
  EXPECT_TRUE(fails("fffeff 01 6100", &ArchiveReader::ReadNarrowString));
  EXPECT_TRUE(fails("ffff 0100 0100 42", header)) << "another class";
  EXPECT_TRUE(fails("0180", header)) << "a class that was not described";
  EXPECT_TRUE(fails("0200", header)) << "a reference to an object";
  EXPECT_FALSE(fails("0000", header)) << "a missing object";
}

}  // namespace
}  // namespace velafon::test
