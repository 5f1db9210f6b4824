#include "core/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velafon {
namespace {

constexpr size_t kBlockSize = 64;
constexpr size_t kStepsPerRound = 16;
constexpr size_t kCountSize = sizeof(MD5Context::count);

// The table T of RFC 1321 section 3.4: the integer part of 2^32 * abs(sin(i)).
constexpr std::array<uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kRotations[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t WordAt(ByteView block, size_t index) {
  uint32_t word = 0;
  for (size_t i = 0; i < sizeof(word); ++i) {
    word |= uint32_t{block[index % kStepsPerRound * sizeof(word) + i]} << (8 * i);
  }
  return word;
}

// The round's auxiliary function (F, G, H or I) plus the word of the block that the step takes.
uint32_t Mix(size_t step, uint32_t b, uint32_t c, uint32_t d, ByteView block) {
  switch (step / kStepsPerRound) {
    case 0:
      return ((b & c) | (~b & d)) + WordAt(block, step);
    case 1:
      return ((b & d) | (c & ~d)) + WordAt(block, 5 * step + 1);
    case 2:
      return (b ^ c ^ d) + WordAt(block, 3 * step + 5);
    default:
      return (c ^ (b | ~d)) + WordAt(block, 7 * step);
  }
}

void Transform(std::array<uint32_t, 4>& state, ByteView block) {
  auto [a, b, c, d] = state;
  for (size_t step = 0; step < kSines.size(); ++step) {
    const uint32_t sum = a + Mix(step, b, c, d, block) + kSines[step];
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, kRotations[step / kStepsPerRound][step % 4]);
  }
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

size_t BufferedOctets(const MD5Context& context) {
  return context.count / 8 % kBlockSize;
}

}  // namespace

void MD5Init(MD5Context& context) {
  context = {.state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}};
}

void MD5Update(MD5Context& context, ByteView input) {
  while (!input.empty()) {
    const size_t buffered = BufferedOctets(context);
    const size_t taken = std::min(input.size(), kBlockSize - buffered);
    std::ranges::copy(input.first(taken), context.buffer.begin() + buffered);
    input = input.subspan(taken);
    context.count += 8 * taken;
    if (buffered + taken == kBlockSize) {
      Transform(context.state, context.buffer);
    }
  }
}

MD5Digest MD5Final(MD5Context& context) {
  std::array<uint8_t, kCountSize> count{};
  for (size_t i = 0; i < count.size(); ++i) {
    count[i] = static_cast<uint8_t>(context.count >> (8 * i));
  }
  // At least one octet of padding, so that the bit count ends a block (RFC 1321 section 3.1).
  static constexpr std::array<uint8_t, kBlockSize> kPadding = {0x80};
  const size_t padding = kBlockSize - (BufferedOctets(context) + kCountSize) % kBlockSize;
  MD5Update(context, ByteView(kPadding).first(padding));
  MD5Update(context, count);

  MD5Digest digest{};
  for (size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<uint8_t>(context.state[i / 4] >> (8 * (i % 4)));
  }
  explicit_bzero(&context, sizeof(context));
  return digest;
}

}  // namespace velafon
