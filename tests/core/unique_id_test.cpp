/*
 * Checks how raw ids follow a generated one and how the sixteen octets of an id map to GUID text.
 */
#include "core/unique_id.h"

#include <gtest/gtest.h>

#include "platform/archive.h"

namespace velafon::test {
namespace {

TEST(UniqueIdTest, OnlyTheLastWordCountsUp) {
  const auto counter = [](ByteView id) { return ArchiveReader(id.last(4)).ReadU32(); };
  const UniqueId::Octets first = UniqueId::Generate();
  EXPECT_NE(ToHex(ByteView(first).first(12)), std::string(24, '0'));
  // Three hundred steps carry past the lowest octet of the counter at least once.
  for (uint32_t i = 1; i <= 300; ++i) {
    const UniqueId::Octets next = UniqueId::NextRaw();
    ASSERT_TRUE(std::equal(first.begin(), first.begin() + 12, next.begin()));
    ASSERT_EQ(counter(next), counter(first) + i);
    // ToText shows the id handed out last without drawing a new one, or the next count would be
    // off.
    ASSERT_EQ(UniqueId::ToText(), UniqueId::FormatText(next));
  }
}

TEST(UniqueIdTest, TextIsThatOfALittleEndianGuid) {
  EXPECT_EQ(UniqueId::FormatText({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xF0}),
            "{04030201-0605-0807-090a-0b0c0d0e0ff0}");
}

}  // namespace
}  // namespace velafon::test
