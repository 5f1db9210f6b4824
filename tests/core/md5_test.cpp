/*
 * Compares the digest with the md5sum program's for inputs fed in pieces of several sizes.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include "tests/support/peer_program.h"

namespace velafon::test {
namespace {

TEST(MD5Test, AgreesWithMd5sumAroundEveryPaddingBoundary) {
  // Padding needs at least 9 bytes, so 55 still fits one 64-byte block and 56 spills into another;
  // 119 and 120 repeat this one block later.
  for (const size_t size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 100000}) {
    std::string input(size, '\0');
    std::ranges::generate(input, [n = size]() mutable { return static_cast<char>(n += 151); });
    const std::string expected = OutputOf({"md5sum"}, {.input = input}).substr(0, 32);

    for (const size_t piece : {1, 63, 100000}) {
      MD5Context context;
      MD5Init(context);
      for (size_t at = 0; at < size; at += piece) {
        MD5UpdateText(context, input.substr(at, piece));
      }
      EXPECT_EQ(ToHex(MD5Final(context)), expected) << size << " in pieces of " << piece;
      // Finishing must leave none of the input in the context's buffer.
      EXPECT_EQ(context.buffer, MD5Context().buffer);
    }
  }
}

}  // namespace
}  // namespace velafon::test
